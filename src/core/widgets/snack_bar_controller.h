#pragma once

#include "core/providers/provider_container.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace pelm {

// The screen's snack bar: one short message at a time in a bar at the
// bottom of the page, standing 4 s unless told otherwise. A message asked
// for while another stands waits its turn.
class SnackBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY messageChanged)
public:
    static constexpr int kLifetimeMs = 4000;

    // No default argument: QML 6.4 would build its own singleton with a
    // default constructor instead of asking create() for the provider's.
    explicit SnackBarController(QObject *parent);
    static SnackBarController *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    QString message() const { return m_current.message; }
    bool shown() const { return !m_current.message.isEmpty(); }
    // Messages waiting behind the one shown.
    qsizetype pending() const { return m_queue.size(); }

    // `durationMs` of 0 or less keeps the usual 4 s. An empty message is
    // ignored.
    void show(const QString &message, int durationMs = 0);
    // Takes the shown message down at once; the next one follows.
    Q_INVOKABLE void hideCurrent();

signals:
    void messageChanged();

private:
    struct Entry {
        QString message;
        int durationMs = kLifetimeMs;
    };

    void showNext();

    Entry m_current;
    QList<Entry> m_queue;
    QTimer m_timer;
};

inline const Provider<SnackBarController> snackBarProvider{
    "snackBar",
    [](ProviderContainer &) { return std::make_unique<SnackBarController>(nullptr); },
};

} // namespace pelm
