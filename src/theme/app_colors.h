#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QVariant>

#include <array>

namespace pelm {

// One drop shadow of a box: colour, offset, blur radius and spread.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;

    bool operator==(const BoxShadow &other) const = default;

    // The shadow scaled by `factor`: colour alpha, offset, blur and spread all
    // shrink together, so a factor of 0 draws nothing.
    BoxShadow scaled(qreal factor) const;
    static BoxShadow lerp(const BoxShadow &a, const BoxShadow &b, qreal t);
    QVariantMap toVariant() const;
};

using ShadowList = QList<BoxShadow>;

// Blends two shadow lists position by position; an entry present in only one
// of them fades in or out with t.
ShadowList lerpShadows(const ShadowList &a, const ShadowList &b, qreal t);
QColor lerpColor(const QColor &a, const QColor &b, qreal t);

// The colour set of one brightness: every colour role of the views, the two
// shadow lists and the two message-bubble gradients.
class AppColors {
public:
    // The colour roles, in a fixed order; `at(role)` reads one.
    enum Role {
        Background,
        Surface,
        SurfaceMuted,
        TextPrimary,
        TextSecondary,
        TextMuted,
        TextFaint,
        Border,
        BorderStrong,
        Glass,
        GlassStrong,
        InputFill,
        InputBorder,
        Hover,
        Accent,
        AccentStrong,
        AccentSoft,
        OnAccentSoft,
        TileActive,
        AccentInk,
        OtherBubbleBorder,
        ChatBackground,
        ChatPattern,
        DangerSoft,
        Danger,
        RoleCount
    };

    static const AppColors &light();
    static const AppColors &dark();
    // The role names as QML reads them ("background", "surfaceMuted", ...).
    static const char *roleName(Role role);

    QColor at(Role role) const { return m_colors[role]; }
    const ShadowList &cardShadow() const { return m_cardShadow; }
    const ShadowList &floatingShadow() const { return m_floatingShadow; }
    // Exactly two stops each, start first.
    const std::array<QColor, 2> &ownBubbleGradient() const { return m_ownBubble; }
    const std::array<QColor, 2> &otherBubbleGradient() const { return m_otherBubble; }

    AppColors lerp(const AppColors &other, qreal t) const;
    // Interpolation towards a value that may hold something else: anything
    // but a colour set leaves this set as it is.
    AppColors lerp(const QVariant &other, qreal t) const;

    bool operator==(const AppColors &other) const = default;

private:
    std::array<QColor, RoleCount> m_colors;
    ShadowList m_cardShadow;
    ShadowList m_floatingShadow;
    std::array<QColor, 2> m_ownBubble;
    std::array<QColor, 2> m_otherBubble;

    static AppColors make(std::array<QRgb, RoleCount> colors, ShadowList card, ShadowList floating,
                          std::array<QRgb, 2> own, std::array<QRgb, 2> other);
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::AppColors)
