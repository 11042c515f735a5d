/*
 * Exposes one AppColors value to QML as read-only properties. C++ code replaces the whole value
 * through setSet(), the changed() signal follows, and bindings then call the getters again, which
 * look their role up in the held set. No colour is cached or set on its own, so the properties
 * read after a change come from the same set. A new role needs both a getter and a Q_PROPERTY line
 * with the notify signal, since a plain getter is out of reach for QML.
 */
#pragma once

#include "theme/app_colors.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The colour set that views read as `Theme.colors.<role>`: the current set,
// which moves between the light and the dark one while the theme changes.
class ThemePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it through Theme.colors")
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceMuted READ surfaceMuted NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor textFaint READ textFaint NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor borderStrong READ borderStrong NOTIFY changed)
    Q_PROPERTY(QColor glass READ glass NOTIFY changed)
    Q_PROPERTY(QColor glassStrong READ glassStrong NOTIFY changed)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY changed)
    Q_PROPERTY(QColor inputBorder READ inputBorder NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentStrong READ accentStrong NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor onAccentSoft READ onAccentSoft NOTIFY changed)
    Q_PROPERTY(QColor tileActive READ tileActive NOTIFY changed)
    Q_PROPERTY(QColor accentInk READ accentInk NOTIFY changed)
    Q_PROPERTY(QColor otherBubbleBorder READ otherBubbleBorder NOTIFY changed)
    Q_PROPERTY(QColor chatBackground READ chatBackground NOTIFY changed)
    Q_PROPERTY(QColor chatPattern READ chatPattern NOTIFY changed)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QVariantList cardShadow READ cardShadow NOTIFY changed)
    Q_PROPERTY(QVariantList floatingShadow READ floatingShadow NOTIFY changed)
    Q_PROPERTY(QVariantList ownBubbleGradient READ ownBubbleGradient NOTIFY changed)
    Q_PROPERTY(QVariantList otherBubbleGradient READ otherBubbleGradient NOTIFY changed)
public:
    // Starts with the light set, so the getters return usable colours even before the first
    // setSet().
    explicit ThemePalette(QObject *parent = nullptr);

    // Refers to the member itself, which setSet() overwrites in place. Code that needs the earlier
    // set must copy it first: after `const AppColors &from = p.set(); p.setSet(next);`, `from`
    // reads as `next`.
    const AppColors &set() const { return m_set; }
    // Copies the given set, then emits changed(). A set equal to the current one does nothing, so
    // callers may pass the same value repeatedly.
    void setSet(const AppColors &set);

    QColor background() const { return m_set.at(AppColors::Background); }
    QColor surface() const { return m_set.at(AppColors::Surface); }
    QColor surfaceMuted() const { return m_set.at(AppColors::SurfaceMuted); }
    QColor textPrimary() const { return m_set.at(AppColors::TextPrimary); }
    QColor textSecondary() const { return m_set.at(AppColors::TextSecondary); }
    QColor textMuted() const { return m_set.at(AppColors::TextMuted); }
    QColor textFaint() const { return m_set.at(AppColors::TextFaint); }
    QColor border() const { return m_set.at(AppColors::Border); }
    QColor borderStrong() const { return m_set.at(AppColors::BorderStrong); }
    QColor glass() const { return m_set.at(AppColors::Glass); }
    QColor glassStrong() const { return m_set.at(AppColors::GlassStrong); }
    QColor inputFill() const { return m_set.at(AppColors::InputFill); }
    QColor inputBorder() const { return m_set.at(AppColors::InputBorder); }
    QColor hover() const { return m_set.at(AppColors::Hover); }
    QColor accent() const { return m_set.at(AppColors::Accent); }
    QColor accentStrong() const { return m_set.at(AppColors::AccentStrong); }
    QColor accentSoft() const { return m_set.at(AppColors::AccentSoft); }
    QColor onAccentSoft() const { return m_set.at(AppColors::OnAccentSoft); }
    QColor tileActive() const { return m_set.at(AppColors::TileActive); }
    QColor accentInk() const { return m_set.at(AppColors::AccentInk); }
    QColor otherBubbleBorder() const { return m_set.at(AppColors::OtherBubbleBorder); }
    QColor chatBackground() const { return m_set.at(AppColors::ChatBackground); }
    QColor chatPattern() const { return m_set.at(AppColors::ChatPattern); }
    QColor dangerSoft() const { return m_set.at(AppColors::DangerSoft); }
    QColor danger() const { return m_set.at(AppColors::Danger); }
    QVariantList cardShadow() const;
    QVariantList floatingShadow() const;
    // Two entries, the gradient's element 0 and then element 1. The list is a new copy, so
    // altering it leaves the palette as it was.
    QVariantList ownBubbleGradient() const;
    QVariantList otherBubbleGradient() const;

signals:
    // Shared by all the properties: a set that differs in a single colour still re-evaluates the
    // bindings on the others. It is emitted after the new set is stored, so handlers already read
    // the new colours.
    void changed();

private:
    // The only state behind the properties; writing it anywhere but in setSet() would leave
    // bindings showing old colours.
    AppColors m_set;
};

// Shadow lists and gradients as QML reads them: a list of maps with color,
// x, y, blur and spread; a list of two colours.
QVariantList shadowsToVariant(const ShadowList &shadows);

} // namespace pelm
