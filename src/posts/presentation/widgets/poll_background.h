#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace pelm {

// One of the named backgrounds a poll is drawn on; the poll stores its key.
struct PollBackground {
    QString key;
    // The name the composer shows.
    QString label;
    // Three gradient colours, top-left to bottom-right.
    QList<QColor> lightColors;
    QList<QColor> darkColors;
    QColor lightText;
    QColor darkText;
    // The dark text colour is used in the light theme too.
    bool alwaysDark = false;

    // The five backgrounds, in the order they are offered.
    static const QList<PollBackground> &presets();
    static std::optional<PollBackground> byKey(const std::optional<QString> &key);
    // The presets for views: {key, label, lightColors, darkColors}.
    static QVariantList forViews();
};

} // namespace pelm
