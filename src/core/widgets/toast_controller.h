#pragma once

#include "core/providers/provider_container.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace pelm {

// The kind of a toast; each has its own accent colour and icon.
enum class ToastTone { success, error, info };

// The tones for QML, as `ToastTone.success` and so on. (QML looks up only
// capitalised enumerators on a type, hence constants.)
class ToastToneValues : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ToastTone)
    QML_SINGLETON
    Q_PROPERTY(int success READ success CONSTANT)
    Q_PROPERTY(int error READ error CONSTANT)
    Q_PROPERTY(int info READ info CONSTANT)
public:
    using QObject::QObject;
    static int success() { return int(ToastTone::success); }
    static int error() { return int(ToastTone::error); }
    static int info() { return int(ToastTone::info); }
};

// One toast. Ids come from one counter for the whole run, so they are unique.
struct AppToast {
    int id = 0;
    QString message;
    ToastTone tone = ToastTone::info;
    int durationMs = 10000;

    static AppToast create(const QString &message, ToastTone tone);
};

// The one queue of toasts of the application, oldest first. It also keeps
// each toast's countdown: a toast leaves when its lifetime has run out, the
// countdown standing still while the pointer rests on the toast. A leaving
// toast stays in the list for its exit animation and is then removed.
class ToastController : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The logical width of the window that shows the toasts; the layer keeps
    // it up to date and it decides how many toasts may stand at once.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        MessageRole,
        ToneRole,
        DurationRole,
        RemainingRole,
        PausedRole,
        LeavingRole,
    };

    static constexpr int kLifetimeMs = 10000;
    static constexpr int kExitMs = 250;
    static constexpr qreal kWideWidth = 640;

    // A source of milliseconds that only moves forward.
    using Clock = std::function<qint64()>;

    // No default argument: QML 6.4 would build its own singleton with a
    // default constructor instead of asking create() for the provider's.
    explicit ToastController(QObject *parent);
    ~ToastController() override;

    // The QML singleton is the provider's instance.
    static ToastController *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // At most 3 toasts on a window at least 640 wide, else 2.
    static int limitForWidth(qreal width);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QList<AppToast> toasts() const;

    // Appends the toast and drops the oldest ones, at once and without exit,
    // while more than `limit` stand.
    void show(const AppToast &toast, int limit);
    // Removes the toast with that id at once; nothing when it is not there.
    void remove(int id);

    // A new toast with the limit that the current window width allows.
    Q_INVOKABLE void showToast(const QString &message, int tone = int(ToastTone::info));
    void showToast(const QString &message, ToastTone tone) { showToast(message, int(tone)); }
    // The same with a lifetime of its own (ms); 0 or less keeps the default.
    void showToast(const QString &message, ToastTone tone, int durationMs);
    // Starts the toast's exit; it is removed once the exit has played. A
    // second dismissal of the same toast does nothing.
    Q_INVOKABLE void dismiss(int id);
    // The pointer entered (true) or left (false) the toast.
    Q_INVOKABLE void setHovered(int id, bool hovered);

    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);

    // Tests: a clock in place of the monotonic timer. Deadlines that have
    // passed on that clock are acted on by expireDue().
    void setClock(Clock clock);
    void expireDue();

signals:
    void windowWidthChanged();
    void countChanged();

private:
    struct Entry {
        AppToast toast;
        qint64 remainingMs = 0;
        qint64 resumedAt = 0;
        bool paused = false;
        bool leaving = false;
        qint64 removeAt = 0;
    };

    qint64 now() const;
    qsizetype indexOf(int id) const;
    qint64 remainingAt(const Entry &entry, qint64 at) const;
    void beginLeaving(qsizetype row, qint64 at);
    void reschedule();
    void notifyRow(qsizetype row);

    QList<Entry> m_entries;
    qreal m_windowWidth = 0;
    Clock m_clock;
    std::unique_ptr<QElapsedTimer> m_elapsed;
    QTimer m_timer;
};

inline const Provider<ToastController> toastControllerProvider{
    "toastController",
    [](ProviderContainer &) { return std::make_unique<ToastController>(nullptr); },
};

} // namespace pelm
