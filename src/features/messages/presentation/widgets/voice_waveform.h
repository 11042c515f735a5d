#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The strip of a voice message: one rounded vertical bar per height (0..1
// of the strip), centred on the middle line; the bars up to `progress` in
// the full colour, the rest faded.
class VoiceWaveform : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList bars READ bars WRITE setBars NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    static constexpr qreal fadedOpacity = 0.3;

    explicit VoiceWaveform(QQuickItem *parent = nullptr);

    QVariantList bars() const { return m_bars; }
    void setBars(const QVariantList &bars);
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QVariantList m_bars;
    qreal m_progress = 0;
    QColor m_color;
};

} // namespace pelm
