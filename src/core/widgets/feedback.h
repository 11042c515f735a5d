#pragma once

#include "core/network/error_text.h"
#include "core/utils/job.h"
#include "core/widgets/snack_bar_controller.h"
#include "core/widgets/toast_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

namespace pelm {

class ApiException;

// A toast through the one ToastController, at most as many as the window's
// width allows.
void showToast(const QString &message, ToastTone tone = ToastTone::info);

// A toast for a finished action, shown only while the asking screen
// (`context`, as a rule a QPointer guard of it) is still there: a late answer
// of the service never reaches a screen that has closed.
// `durationMs` above 0 replaces the usual 10 s.
void showSnack(const QObject *context, const QString &message, ToastTone tone = ToastTone::success,
               int durationMs = 0);

// The screen's snack bar (not a toast) with `message`, shown only while the
// asking screen (`context`) is still there. `durationMs` above 0 replaces the
// usual 4 s.
void showSnackBar(const QObject *context, const QString &message, int durationMs = 0);

// The lifetime of the brief bottom messages of the settings pages.
inline constexpr int kBriefToastMs = 4000;

// An error toast with errorText, shown only while `context` is still there.
// Call it from a catch block with std::current_exception().
void showError(const QObject *context, std::exception_ptr error, const QString &fallback = {}, int durationMs = 0);
void showError(const QObject *context, const ApiException &error, const QString &fallback = {}, int durationMs = 0);

// The one way a screen runs what the user asked of a control: awaits
// `action` for `owner`; on success shows `doneText` (when given) and runs
// `then`; on a failure shows it. The toasts come only while `control` (the
// button, tile or card that asked) is on screen, and nothing at all happens
// once `owner` has gone. Whatever `then` needs of the moment the action
// started (the id of the post a recycled card showed then) it captures
// itself.
Job<void> runUserAction(const QObject *owner, Job<void> action, QPointer<QObject> control, QString doneText = {},
                        std::function<void()> then = {});

// The feedback helpers for QML. A view calls them while it is shown, so they
// need no context.
class Feedback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Feedback(QObject *parent = nullptr);

    Q_INVOKABLE void showToast(const QString &message, int tone = int(ToastTone::info));
    Q_INVOKABLE void showSnack(const QString &message, int tone = int(ToastTone::success));
    // `message` is the failure's own text (a screen model's error message),
    // empty when it had none.
    Q_INVOKABLE void showError(const QString &message, const QString &fallback = {});
};

} // namespace pelm
