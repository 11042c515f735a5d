/*
 * Builds the home shell's dependencies bottom up over a fake service: token storage, then the API
 * client, then the repositories, then the controllers. The struct owns them all, and attach()
 * lends the two controllers to an engine's shell as raw pointers. Keep the struct alive for as
 * long as that shell may use them.
 */
#pragma once

// The home shell's sources for tests, backed by the fake service: unread
// counts and the update check (a newer release of "linux" than 1.4.0 is
// offered), handed to a QML engine's `Shell`.
#include "core/network/api_client.h"
#include "core/providers/session.h"
#include "core/providers/unread_counts.h"
#include "core/storage/preferences.h"
#include "core/storage/token_storage.h"
#include "core/utils/poll_scheduler.h"
#include "features/home/application/badges_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/home/presentation/home_shell_model.h"
#include "features/updates/application/update_controller.h"
#include "features/updates/data/updates_repository.h"
#include "support/fake_service.h"
#include "support/qml_harness.h"

#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

namespace pelm::testing {

// Declaration order matters, because members are destroyed in reverse: the controllers go before
// the repositories, the client before the tokens it was given, and the temporary directory last.
struct ShellSources {
    QTemporaryDir dir;
    FakeService service;
    std::unique_ptr<TokenStorage> tokens;
    std::unique_ptr<ApiClient> client;
    Session session;
    PollScheduler scheduler;
    std::unique_ptr<MessagesRepository> messages;
    std::unique_ptr<NotificationsRepository> notifications;
    std::unique_ptr<BadgesController> badges;
    std::unique_ptr<UpdatesRepository> repository;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<UpdateController> updates;

    ShellSources()
    {
        service.makeCurrent();
        tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        client = std::make_unique<ApiClient>(*tokens, [] {});
        messages = std::make_unique<MessagesRepository>(*client);
        notifications = std::make_unique<NotificationsRepository>(*client);
        // The unread counts come from the ProviderContainer instance, not from a member of this
        // struct.
        badges = std::make_unique<BadgesController>(*notifications, *messages, scheduler, session,
                                                    ProviderContainer::instance().read(unreadCountsProvider));
        repository = std::make_unique<UpdatesRepository>(*client);
        // The file lies in the temporary directory, so stored preferences don't carry over between
        // instances.
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        UpdateController::Options options;
        options.platform = QStringLiteral("linux");
        options.ownVersion = [] { return QStringLiteral("1.4.0"); };
        updates = std::make_unique<UpdateController>(*repository, *preferences, options);
    }

    HomeShellModel *attach(QmlHarness &harness)
    {
        // The module's types are registered by its first import.
        harness.createFromText("import QtQuick\nimport Pelm\nItem {}");
        // qmlTypeId() gives -1 for a type that isn't registered, and the lookup then yields null;
        // the caller gets that null and should check it.
        auto *shell = harness.engine().singletonInstance<HomeShellModel *>(qmlTypeId("Pelm.Home", 1, 0, "Shell"));
        if (shell)
            shell->watch(badges.get(), updates.get(), nullptr);
        return shell;
    }
};

} // namespace pelm::testing
