/*
 * Holds the light and dark colour sets and blends between any two sets. Both are built once
 * through make() from packed alpha, red, green, blue values listed in the order of the Role enum,
 * an order roleName() depends on too. Colours blend channel by channel and shadows position by
 * position, with t running from the first value at 0 to the second at 1, and the inputs stay
 * unaltered.
 */
#include "theme/app_colors.h"

#include <algorithm>
#include <cmath>

namespace pelm {

namespace {

// Rounds to the nearest step, then clamps, because a t outside 0 to 1 would run past the ends.
// Going from 238 to 10 at t 0.5 gives 238 - 114 = 124.
int lerpChannel(int a, int b, qreal t)
{
    return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255);
}

qreal lerpReal(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

BoxShadow shadow(QRgb argb, qreal dx, qreal dy, qreal blur, qreal spread)
{
    return BoxShadow{QColor::fromRgba(argb), QPointF(dx, dy), blur, spread};
}

} // namespace

// Works on 8-bit channels that are not premultiplied by alpha, so alpha blends independently of
// the colour. Halfway from 0x140F172A to 0x14FFFFFF the alpha stays 20 while red goes from 15 to
// 135.
QColor lerpColor(const QColor &a, const QColor &b, qreal t)
{
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    return QColor(lerpChannel(qRed(x), qRed(y), t), lerpChannel(qGreen(x), qGreen(y), t),
                  lerpChannel(qBlue(x), qBlue(y), t), lerpChannel(qAlpha(x), qAlpha(y), t));
}

// Blur is floored at 0, but spread may stay negative, as it is in many of the shadows below. The
// light card's last shadow at factor 0.5 goes from alpha 41 to 21 (20.5 rounded up), y offset 8 to
// 4, blur 24 to 12 and spread -14 to -7.
BoxShadow BoxShadow::scaled(qreal factor) const
{
    QColor faded = color;
    faded.setAlpha(std::clamp(int(std::lround(color.alpha() * factor)), 0, 255));
    return BoxShadow{faded, offset * factor, std::max<qreal>(0, blurRadius * factor), spreadRadius * factor};
}

BoxShadow BoxShadow::lerp(const BoxShadow &a, const BoxShadow &b, qreal t)
{
    return BoxShadow{lerpColor(a.color, b.color, t), a.offset + (b.offset - a.offset) * t,
                     std::max<qreal>(0, lerpReal(a.blurRadius, b.blurRadius, t)),
                     lerpReal(a.spreadRadius, b.spreadRadius, t)};
}

QVariantMap BoxShadow::toVariant() const
{
    return {{QStringLiteral("color"), color},
            {QStringLiteral("x"), offset.x()},
            {QStringLiteral("y"), offset.y()},
            {QStringLiteral("blur"), blurRadius},
            {QStringLiteral("spread"), spreadRadius}};
}

// The result is as long as the longer list, and at most one of the two tail loops runs. From three
// shadows to two at t 0.25, the first two are blended in pairs and the third is scaled by 0.75. At
// t 1 that third entry is still in the list, fully faded, so the result does not compare equal to
// b.
ShadowList lerpShadows(const ShadowList &a, const ShadowList &b, qreal t)
{
    ShadowList out;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        out.append(BoxShadow::lerp(a[i], b[i], t));
    for (qsizetype i = common; i < a.size(); ++i)
        out.append(a[i].scaled(1 - t));
    for (qsizetype i = common; i < b.size(); ++i)
        out.append(b[i].scaled(t));
    return out;
}

// Values are matched to roles purely by position. A list with too few colours still compiles and
// leaves the last roles at 0, which is fully transparent, so a new role needs a value at the same
// place in both tables and in roleName().
AppColors AppColors::make(std::array<QRgb, RoleCount> colors, ShadowList card, ShadowList floating,
                          std::array<QRgb, 2> own, std::array<QRgb, 2> other)
{
    AppColors set;
    for (int i = 0; i < RoleCount; ++i)
        set.m_colors[i] = QColor::fromRgba(colors[i]);
    set.m_cardShadow = std::move(card);
    set.m_floatingShadow = std::move(floating);
    set.m_ownBubble = {QColor::fromRgba(own[0]), QColor::fromRgba(own[1])};
    set.m_otherBubble = {QColor::fromRgba(other[0]), QColor::fromRgba(other[1])};
    return set;
}

const AppColors &AppColors::light()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The top byte is the alpha: 0x290F172A is 41 of 255, about 16% opaque. The first shadow of
    // each list, with no offset or blur and a spread of 1, makes a thin outline.
    static const AppColors set = make(
        {
            0xFFEEF0F4, // background
            0xFFFFFFFF, // surface
            0xFFF3F4F6, // surfaceMuted
            0xFF111827, // textPrimary
            0xFF374151, // textSecondary
            0xFF6B7280, // textMuted
            0xFF9CA3AF, // textFaint
            0x140F172A, // border
            0x290F172A, // borderStrong
            0xA8FFFFFF, // glass
            0xD6FFFFFF, // glassStrong
            0xFFFFFFFF, // inputFill
            0xFFD1D5DB, // inputBorder
            0xFFF9FAFB, // hover
            0xFF4F46E5, // accent
            0xFF4338CA, // accentStrong
            0xFFEEF2FF, // accentSoft
            0xFF4338CA, // onAccentSoft
            0xFFFFFFFF, // tileActive
            0xFF4338CA, // accentInk
            0x0F0F172A, // otherBubbleBorder
            0xFFE2E8F0, // chatBackground
            0x294F46E5, // chatPattern
            0xFFFEF2F2, // dangerSoft
            0xFFDC2626, // danger
        },
        {shadow(0x0F0F172A, 0, 0, 0, 1), shadow(0x0D0F172A, 0, 1, 2, 0), shadow(0x290F172A, 0, 8, 24, -14)},
        {shadow(0x120F172A, 0, 0, 0, 1), shadow(0x4D0F172A, 0, 16, 40, -16)},
        {0xFF6366F1, 0xFF4F46E5}, {0xFFFFFFFF, 0xFFF8F9FC});
    return set;
}

const AppColors &AppColors::dark()
{
    // The list lengths are the reverse of the light set's: two card shadows against three, and
    // three floating ones against two. A switch between the sets therefore fades one shadow out
    // and another in.
    static const AppColors set = make(
        {
            0xFF0A0D14, // background
            0xFF141925, // surface
            0xFF1B2130, // surfaceMuted
            0xFFF3F4F6, // textPrimary
            0xFFD1D5DB, // textSecondary
            0xFF9CA3AF, // textMuted
            0xFF6B7280, // textFaint
            0x14FFFFFF, // border
            0x29FFFFFF, // borderStrong
            0x99141925, // glass
            0xDB181E2C, // glassStrong
            0xFF1F2937, // inputFill
            0xFF374151, // inputBorder
            0x0DFFFFFF, // hover
            0xFF818CF8, // accent
            0xFFA5B4FC, // accentStrong
            0x266366F1, // accentSoft
            0xFFA5B4FC, // onAccentSoft
            0x1AFFFFFF, // tileActive
            0xFFFFFFFF, // accentInk
            0x0FFFFFFF, // otherBubbleBorder
            0xFF030712, // chatBackground
            0x1F94A3B8, // chatPattern
            0x1AEF4444, // dangerSoft
            0xFFF87171, // danger
        },
        {shadow(0x12FFFFFF, 0, 0, 0, 1), shadow(0xB3000000, 0, 10, 28, -14)},
        {shadow(0x17FFFFFF, 0, 0, 0, 1), shadow(0xCC000000, 0, 18, 44, -16), shadow(0x336366F1, 0, 0, 44, -10)},
        {0xFF6366F1, 0xFF4F46E5}, {0xFF252C3C, 0xFF1F2533});
    return set;
}

const char *AppColors::roleName(Role role)
{
    static const char *const names[RoleCount] = {
        "background", "surface", "surfaceMuted", "textPrimary", "textSecondary", "textMuted", "textFaint",
        "border", "borderStrong", "glass", "glassStrong", "inputFill", "inputBorder", "hover", "accent",
        "accentStrong", "accentSoft", "onAccentSoft", "tileActive", "accentInk", "otherBubbleBorder",
        "chatBackground", "chatPattern", "dangerSoft", "danger"};
    // RoleCount and anything else out of range give an empty string, so the result is never null
    // while the table has a name for each role.
    return role >= 0 && role < RoleCount ? names[role] : "";
}

AppColors AppColors::lerp(const AppColors &other, qreal t) const
{
    AppColors out;
    for (int i = 0; i < RoleCount; ++i)
        out.m_colors[i] = lerpColor(m_colors[i], other.m_colors[i], t);
    out.m_cardShadow = lerpShadows(m_cardShadow, other.m_cardShadow, t);
    out.m_floatingShadow = lerpShadows(m_floatingShadow, other.m_floatingShadow, t);
    for (int i = 0; i < 2; ++i) {
        out.m_ownBubble[i] = lerpColor(m_ownBubble[i], other.m_ownBubble[i], t);
        out.m_otherBubble[i] = lerpColor(m_otherBubble[i], other.m_otherBubble[i], t);
    }
    return out;
}

AppColors AppColors::lerp(const QVariant &other, qreal t) const
{
    // canConvert() alone would also accept a type with a registered conversion; the second test
    // demands exactly this type.
    if (!other.canConvert<AppColors>() || other.metaType() != QMetaType::fromType<AppColors>())
        return *this;
    return lerp(other.value<AppColors>(), t);
}

} // namespace pelm
