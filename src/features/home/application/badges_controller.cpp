#include "features/home/application/badges_controller.h"

#include "core/models/json_utils.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "features/auth/application/auth_controller.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace pelm {

namespace {

// The service's unread totals ("count", 0 when absent or unreadable).
Job<int> unreadCount(ApiClient &client, QString path)
{
    const auto response = co_await client.get(path);
    const auto count = response.data.is_object() && response.data.contains("count")
        ? parseInt(response.data["count"])
        : std::nullopt;
    co_return int(count.value_or(0));
}

} // namespace

BadgesController::BadgesController(ApiClient &client, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_client(client)
{
    m_timer.setInterval(interval);
    // A tick does not wait for an earlier refresh to end.
    connect(&m_timer, &QTimer::timeout, this, &BadgesController::startRefresh);
}

BadgesController::~BadgesController()
{
    stopTimer();
}

void BadgesController::setSignedIn(bool signedIn)
{
    if (m_signedIn == signedIn)
        return;
    m_signedIn = signedIn;
    if (signedIn) {
        startRefresh();
        startTimer();
    } else {
        stopTimer();
        ++m_session;
        setState(Badges{});
    }
}

void BadgesController::handleLifecycle(Lifecycle event)
{
    switch (event) {
    case Lifecycle::resumed:
        if (m_signedIn.value_or(false)) {
            startRefresh();
            startTimer();
        }
        break;
    case Lifecycle::hidden:
    case Lifecycle::paused:
        stopTimer();
        break;
    case Lifecycle::inactive:
        break;
    }
}

void BadgesController::watchApplication()
{
    // qGuiApp would cast a plain QCoreApplication (tools, tests) blindly.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (m_watching || !app)
        return;
    m_watching = true;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            handleLifecycle(Lifecycle::resumed);
            break;
        case Qt::ApplicationHidden:
            handleLifecycle(Lifecycle::hidden);
            break;
        case Qt::ApplicationSuspended:
            handleLifecycle(Lifecycle::paused);
            break;
        case Qt::ApplicationInactive:
            handleLifecycle(Lifecycle::inactive);
            break;
        }
    });
    // On the desktop a minimised window only makes the application inactive:
    // the window's own visibility tells hidden from merely unfocused.
    const auto windows = QGuiApplication::topLevelWindows();
    if (!windows.isEmpty()) {
        connect(windows.first(), &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
                handleLifecycle(Lifecycle::hidden);
            else if (!m_timer.isActive())
                handleLifecycle(Lifecycle::resumed);
        });
    }
}

Job<void> BadgesController::refresh()
{
    // Both requests run at once; each applies its answer to the state of the
    // moment it arrives.
    auto messages = refreshMessages();
    auto notifications = refreshNotifications();
    co_await messages;
    co_await notifications;
}

Job<void> BadgesController::refreshMessages()
{
    const auto session = m_session;
    try {
        const int count = co_await unreadCount(m_client, QStringLiteral("/conversations/unread-count"));
        if (m_session == session && m_signedIn.value_or(false))
            setState(m_state.copyWith({.messages = count}));
    } catch (...) {
        // A failed count keeps the last one; nothing is shown.
    }
}

Job<void> BadgesController::refreshNotifications()
{
    const auto session = m_session;
    try {
        const int count = co_await unreadCount(m_client, QStringLiteral("/notifications/unread-count"));
        if (m_session == session && m_signedIn.value_or(false))
            setState(m_state.copyWith({.notifications = count}));
    } catch (...) {
    }
}

void BadgesController::startRefresh()
{
    // refresh() catches every failure itself.
    auto running = refresh();
    Q_UNUSED(running);
}

void BadgesController::startTimer()
{
    m_timer.stop();
    m_timer.start();
}

void BadgesController::stopTimer()
{
    m_timer.stop();
}

void BadgesController::setMessages(int count)
{
    setState(m_state.copyWith({.messages = count}));
}

void BadgesController::setNotifications(int count)
{
    setState(m_state.copyWith({.notifications = count}));
}

void BadgesController::setState(Badges next)
{
    if (next == m_state)
        return;
    m_state = next;
    emit changed();
}

const Provider<BadgesController> badgesProvider{"badges", [](ProviderContainer &c) {
                                                    auto badges =
                                                        std::make_unique<BadgesController>(c.read(apiClientProvider));
                                                    auto &auth = c.read(authControllerProvider);
                                                    QPointer<AuthController> session(&auth);
                                                    auto *raw = badges.get();
                                                    auto follow = [raw, session] {
                                                        if (session)
                                                            raw->setSignedIn(session->state().status
                                                                             == AuthStatus::authenticated);
                                                    };
                                                    QObject::connect(&auth, &AuthController::stateChanged, raw, follow);
                                                    follow();
                                                    raw->watchApplication();
                                                    return badges;
                                                }};

} // namespace pelm
