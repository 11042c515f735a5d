/*
 * Keeps the fixed table of poll backgrounds and reads it in two ways. byKey() turns the key a poll
 * carries into its colours, and forViews() lists the presets as maps a view can read. Both go
 * through presets(), so a background added to that table reaches lookup and list alike.
 */
#include "posts/presentation/widgets/poll_background.h"

#include <QVariantMap>

namespace pelm {

namespace {

QColor argb(QRgb value)
{
    // fromRgba() keeps the top byte as alpha, which the plain QColor(QRgb) constructor ignores:
    // 0x80FFFFFF stays half transparent here.
    return QColor::fromRgba(value);
}

QVariantList colorList(const QList<QColor> &colors)
{
    QVariantList out;
    for (const QColor &color : colors)
        out.append(color);
    return out;
}

} // namespace

const QList<PollBackground> &PollBackground::presets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The values are matched to the struct's fields by position: light gradient, dark
    // gradient, light text, dark text.
    static const QList<PollBackground> all{
        {QStringLiteral("sunset"), QStringLiteral("Закат"),
         {argb(0xFFFFEDD5), argb(0xFFFFE4E6), argb(0xFFFECDD3)},
         {argb(0xFF3B2A22), argb(0xFF3D2430), argb(0xFF42222E)}, argb(0xFF4C0519), argb(0xFFFFF1F2), false},
        {QStringLiteral("ocean"), QStringLiteral("Море"),
         {argb(0xFFE0F2FE), argb(0xFFDBEAFE), argb(0xFFC7D2FE)},
         {argb(0xFF1B2A3E), argb(0xFF1C2A44), argb(0xFF232A4E)}, argb(0xFF172554), argb(0xFFEFF6FF), false},
        {QStringLiteral("forest"), QStringLiteral("Лес"),
         {argb(0xFFD1FAE5), argb(0xFFCCFBF1), argb(0xFFA5F3FC)},
         {argb(0xFF1B3330), argb(0xFF1A3436), argb(0xFF1B3540)}, argb(0xFF022C22), argb(0xFFECFDF5), false},
        {QStringLiteral("night"), QStringLiteral("Ночь"),
         {argb(0xFF475569), argb(0xFF334155), argb(0xFF1E293B)},
         {argb(0xFF475569), argb(0xFF334155), argb(0xFF1E293B)}, QColor(Qt::white), QColor(Qt::white), true},
        {QStringLiteral("berry"), QStringLiteral("Ягода"),
         {argb(0xFFFAE8FF), argb(0xFFF3E8FF), argb(0xFFC7D2FE)},
         {argb(0xFF3A2440), argb(0xFF36244A), argb(0xFF2A2650)}, argb(0xFF3B0764), argb(0xFFFAF5FF), false},
    };
    return all;
}

std::optional<PollBackground> PollBackground::byKey(const std::optional<QString> &key)
{
    // No key and a key that names no preset give the same answer, so callers need one check.
    if (!key)
        return std::nullopt;
    for (const PollBackground &preset : presets()) {
        if (preset.key == *key)
            return preset;
    }
    return std::nullopt;
}

QVariantList PollBackground::forViews()
{
    QVariantList out;
    for (const PollBackground &preset : presets()) {
        out.append(QVariantMap{{QStringLiteral("key"), preset.key},
                               {QStringLiteral("label"), preset.label},
                               {QStringLiteral("lightColors"), colorList(preset.lightColors)},
                               {QStringLiteral("darkColors"), colorList(preset.darkColors)}});
    }
    return out;
}

} // namespace pelm
