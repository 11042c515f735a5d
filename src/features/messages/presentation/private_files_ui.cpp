#include "features/messages/presentation/private_files_ui.h"

#include "core/providers/root_providers.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/widgets/snack_bar_controller.h"

#include <QDesktopServices>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>

#include <coroutine>
#include <memory>
#include <utility>

namespace pelm {

namespace {

// The answer of a confirmation dialog as something to await. However the
// dialog ends (answered, closed with its page, or never shown for want of a
// window) the wait ends, with false unless the action was chosen.
class DialogAnswer {
public:
    void give(bool value)
    {
        if (std::exchange(m_given, true))
            return;
        m_value = value;
        if (auto waiting = std::exchange(m_waiting, {}))
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
    }

    static auto wait(std::shared_ptr<DialogAnswer> answer)
    {
        struct Awaiter {
            std::shared_ptr<DialogAnswer> answer;
            bool await_ready() const noexcept { return answer->m_given; }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept { answer->m_waiting = waiting; }
            bool await_resume() const noexcept { return answer->m_value; }
        };
        return Awaiter{std::move(answer)};
    }

    // Held by the dialog's callback only: when the dialog drops the
    // callback unanswered, this says no.
    class Keeper {
    public:
        explicit Keeper(std::shared_ptr<DialogAnswer> answer) : m_answer(std::move(answer)) {}
        ~Keeper() { m_answer->give(false); }
        Keeper(const Keeper &) = delete;
        Keeper &operator=(const Keeper &) = delete;
        void give(bool value) { m_answer->give(value); }

    private:
        std::shared_ptr<DialogAnswer> m_answer;
    };

private:
    bool m_given = false;
    bool m_value = false;
    std::coroutine_handle<> m_waiting;
};

QCoro::Task<bool> askInDialog(QPointer<QQuickItem> view, QVariantMap options)
{
    auto answer = std::make_shared<DialogAnswer>();
    auto keeper = std::make_shared<DialogAnswer::Keeper>(answer);
    Dialogs::confirmDialog(view.data(), options, nullptr,
                           [keeper](const QVariant &result) { keeper->give(result.toBool()); });
    // From here the dialog's callback holds the keeper alone; with no window
    // there is no dialog, and the answer is already no.
    keeper.reset();
    co_return co_await DialogAnswer::wait(answer);
}

} // namespace

PrivateFiles::Ui privateFilesUi(ProviderContainer &container)
{
    PrivateFiles::Ui ui;
    ui.snackBar = [&container](const QString &message, int durationMs) {
        container.read(snackBarProvider).show(message, durationMs);
    };
    ui.hideSnackBar = [&container] { container.read(snackBarProvider).hideCurrent(); };
    ui.snack = [](QQuickItem *view, const QString &message) { showSnack(view, message); };
    ui.showError = [](QQuickItem *view, std::exception_ptr error, const QString &fallback) {
        showError(view, error, fallback);
    };
    ui.confirm = [](QQuickItem *view, QVariantMap options) { return askInDialog(view, std::move(options)); };
    // The path goes to the system as data (a file URL), never through a
    // shell or a command line of ours.
    ui.openFile = [](const QString &path, const QString &) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return ui;
}

const Provider<PrivateFiles> privateFilesProvider{
    "privateFiles",
    [](ProviderContainer &c) {
        return std::make_unique<PrivateFiles>(c.read(apiClientProvider), c.read(imageHeadersProvider),
                                              privateFilesUi(c));
    },
    Lifetime::Account};

} // namespace pelm
