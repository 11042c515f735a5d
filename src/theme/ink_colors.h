#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The named colours that stay the same in both brightnesses: the brand's
// indigo, violet and magenta, the reds of likes and errors, the greys of the
// kit, and black and white for what lies over pictures and videos. Views
// read them as `Theme.ink.indigo`, and a colour with some transparency as
// `Theme.alpha(Theme.ink.black, 0.45)`, so no view spells a colour itself.
class InkColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it through Theme.ink")

#define PELM_INK(name, rgb)                                                                                           \
    Q_PROPERTY(QColor name READ name CONSTANT)                                                                        \
public:                                                                                                               \
    static QColor name() { return QColor::fromRgb(rgb); }                                                             \
                                                                                                                      \
private:

    PELM_INK(white, 0xFFFFFF)
    PELM_INK(black, 0x000000)
    // The brand.
    PELM_INK(indigo, 0x6366F1)
    PELM_INK(indigoDeep, 0x4F46E5)
    PELM_INK(indigoDarker, 0x4338CA)
    PELM_INK(indigoLight, 0xA5B4FC)
    PELM_INK(indigoPale, 0xC7D2FE)
    PELM_INK(indigoMist, 0xEEF2FF)
    PELM_INK(violet, 0x7C3AED)
    PELM_INK(violetLight, 0x8B5CF6)
    PELM_INK(violetMist, 0xEDE9FE)
    PELM_INK(magenta, 0xC026D3)
    PELM_INK(pink, 0xEC4899)
    // Likes, errors and danger.
    PELM_INK(red, 0xEF4444)
    PELM_INK(redDeep, 0xDC2626)
    PELM_INK(redLight, 0xF87171)
    PELM_INK(redMist, 0xFEF2F2)
    PELM_INK(rose, 0xFB7185)
    // Online marks, group pictures and the toasts' tones.
    PELM_INK(emerald, 0x10B981)
    PELM_INK(green, 0x22C55E)
    PELM_INK(teal, 0x0D9488)
    PELM_INK(mint, 0x34D399)
    PELM_INK(sky, 0x38BDF8)
    // The kinds of notifications: moderation, likes, mentions.
    PELM_INK(amber, 0xF59E0B)
    PELM_INK(roseDeep, 0xF43F5E)
    PELM_INK(skyDeep, 0x0EA5E9)
    // The greys of the kit.
    PELM_INK(gray100, 0xF3F4F6)
    PELM_INK(gray200, 0xE5E7EB)
    PELM_INK(gray300, 0xD1D5DB)
    PELM_INK(gray400, 0x9CA3AF)
    PELM_INK(gray500, 0x6B7280)
    PELM_INK(gray600, 0x4B5563)
    PELM_INK(gray700, 0x374151)
    PELM_INK(gray800, 0x1F2937)
    PELM_INK(gray900, 0x111827)
    PELM_INK(slate100, 0xF1F5F9)
    PELM_INK(slate300, 0xCBD5E1)
    PELM_INK(slate900, 0x0F172A)
    PELM_INK(slate950, 0x020617)

#undef PELM_INK

public:
    using QObject::QObject;
};

} // namespace pelm
