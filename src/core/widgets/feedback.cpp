/*
 * Sends user messages to the shared toast controller, or to the snack bar for showSnackBar, each
 * read from ProviderContainer at the time of the call. The helpers that take a context show
 * nothing when it is null, and the exception overload of showError also keeps silent about
 * cancellations. runUserAction awaits a job and reports its outcome through these helpers.
 */
#include "core/widgets/feedback.h"

#include "core/network/api_exception.h"

namespace pelm {

namespace {

ToastController &toasts()
{
    return ProviderContainer::instance().read(toastControllerProvider);
}

} // namespace

void showToast(const QString &message, ToastTone tone)
{
    toasts().showToast(message, tone);
}

void showSnack(const QObject *context, const QString &message, ToastTone tone, int durationMs)
{
    if (context)
        toasts().showToast(message, tone, durationMs);
}

void showSnackBar(const QObject *context, const QString &message, int durationMs)
{
    if (context)
        ProviderContainer::instance().read(snackBarProvider).show(message, durationMs);
}

void showError(const QObject *context, std::exception_ptr error, const QString &fallback, int durationMs)
{
    if (!context || isCancellation(error))
        return;
    toasts().showToast(errorText(error, fallback), ToastTone::error, durationMs);
}

void showError(const QObject *context, const ApiException &error, const QString &fallback, int durationMs)
{
    if (context)
        toasts().showToast(errorText(error.message, fallback), ToastTone::error, durationMs);
}

Job<void> runUserAction(const QObject *owner, Job<void> action, QPointer<QObject> control, QString doneText,
                        std::function<void()> then)
{
    (void)owner;
    try {
        co_await action;
    } catch (...) {
        // data() is null once the control has been destroyed, so the failure then passes without a
        // toast. The job still ends normally, and `then` does not run.
        showError(control.data(), std::current_exception());
        co_return;
    }
    if (!doneText.isEmpty())
        showSnack(control.data(), doneText);
    // Depends on success alone, not on the control still existing. It stands outside the try
    // block, so an exception from `then` is not reported as a failed action.
    if (then)
        then();
}

Feedback::Feedback(QObject *parent)
    : QObject(parent)
{
}

void Feedback::showToast(const QString &message, int tone)
{
    toasts().showToast(message, tone);
}

void Feedback::showSnack(const QString &message, int tone)
{
    toasts().showToast(message, tone);
}

void Feedback::showError(const QString &message, const QString &fallback)
{
    toasts().showToast(errorText(message, fallback), int(ToastTone::error));
}

} // namespace pelm
