#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The short time of a conversation row and of search hits: the clock time
// today, "вчера", the day and month this year, else the full date. Days are
// compared as calendar dates in local time.
QString shortTime(const QDateTime &time, const QDateTime &now);
QString shortTime(const QDateTime &time);

// The colour of a sender's name in a group: one of six, the same for one
// sender everywhere (a negative id picks its positive's colour).
QColor senderNameTone(qint64 senderId);

// Both for QML views, as the singleton `MessageTexts`.
class MessageTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // An invalid time gives an empty text.
    Q_INVOKABLE static QString shortTime(const QDateTime &time);
    Q_INVOKABLE static QColor nameTone(double senderId) { return senderNameTone(qint64(senderId)); }
};

// The few colours of the conversation screen that no palette role names:
// the presence green and the date chips over the chat background.
class ChatTones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor online READ online CONSTANT)
public:
    using QObject::QObject;
    static QColor online() { return QColor::fromRgba(0xFF16A34Au); }
    Q_INVOKABLE static QColor dateChipFill(bool dark) { return QColor::fromRgba(dark ? 0xD91F2937u : 0xD9FFFFFFu); }
    Q_INVOKABLE static QColor dateChipBorder(bool dark) { return QColor::fromRgba(dark ? 0x1AFFFFFFu : 0x0D000000u); }
    // As BoxShadows takes them: one faint shadow, 1 down.
    Q_INVOKABLE static QVariantList dateChipShadow();
};

} // namespace pelm
