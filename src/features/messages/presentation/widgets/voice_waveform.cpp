/*
 * Paints the bars from the values last set, and each setter asks for a repaint only when its value
 * differs from the held one.
 */
#include "features/messages/presentation/widgets/voice_waveform.h"

#include "features/messages/application/voice_player.h"

#include <QPainter>

#include <algorithm>

namespace pelm {

VoiceWaveform::VoiceWaveform(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void VoiceWaveform::setBars(const QVariantList &bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    emit changed();
    update();
}

void VoiceWaveform::setProgress(qreal progress)
{
    // qFuzzyCompare is relative and finds no match near 0, so both sides are shifted by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    emit changed();
    update();
}

void VoiceWaveform::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
    update();
}

void VoiceWaveform::paint(QPainter *painter)
{
    const qsizetype count = m_bars.size();
    if (count == 0 || width() <= 0 || height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // For 40 bars on a width of 200, a slot is 5 and a stroke 3, with the first bar at x = 2.5.
    const qreal slot = width() / qreal(count);
    const qreal stroke = std::max(2.0, slot * 0.6);
    QColor faded = m_color;
    // Scales the colour's own alpha, so one of 0.5 fades to 0.15.
    faded.setAlphaF(m_color.alphaF() * float(fadedOpacity));
    const qreal middle = height() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        // A value that isn't a number converts to 0.
        const qreal length = std::clamp(m_bars.at(i).toDouble(), 0.0, 1.0) * height();
        const qreal x = i * slot + slot / 2;
        painter->setPen(QPen(VoicePlayer::barLit(int(i), m_progress) ? m_color : faded, stroke, Qt::SolidLine,
                             Qt::RoundCap));
        painter->drawLine(QPointF(x, middle - length / 2), QPointF(x, middle + length / 2));
    }
}

} // namespace pelm
