/*
 * Gives messaging tests JSON records to serve and a fixture that joins a fake service to a
 * provider container. A test registers its answers on the service and then takes controllers from
 * the container, which load from that service. Answers for a first load therefore have to be
 * registered before the controller is taken. Handles are best declared after the fixture, so that
 * they are released before its container goes.
 */
#pragma once

// Messaging's data and application objects over the real client, the fake
// service and a container of their own.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/unread_counts.h"
#include "core/utils/poll_scheduler.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/messages_repository.h"
#include "support/fake_messages.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QTest>

#include <memory>

namespace pelm::testing {

// By default an incoming message from user 101 in conversation 1. Keys in `extra` replace the
// defaults whole, nested objects included, or are added to them.
inline Json messageJson(qint64 id, const Json &extra = Json::object())
{
    Json message{{"id", id},
                 {"conversation_id", 1},
                 {"sender_id", 101},
                 {"body", "Сообщение " + std::to_string(id)},
                 {"is_mine", false},
                 {"created_at", "2026-12-01T10:00:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        message[it.key()] = it.value();
    return message;
}

// The peer's id is 100 + id, so conversation 1 is with user 101, the default sender of
// messageJson(). There is no latest message unless `extra` brings one.
inline Json conversationJson(qint64 id, const Json &extra = Json::object())
{
    Json conversation{{"id", id},
                      {"is_group", false},
                      {"title", "Беседа " + std::to_string(id)},
                      {"unread_count", 0},
                      {"peer", {{"id", 100 + id}, {"name", "Собеседник"}, {"username", "u" + std::to_string(id)}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        conversation[it.key()] = it.value();
    return conversation;
}

// Members are destroyed in reverse order, so the service outlives the container whose objects send
// requests to it.
struct MessagesFixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    // With `seeded`, the service answers as the seeded fake does, for anna.
    explicit MessagesFixture(bool seeded = false)
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        // The override comes before the first read, so that nothing is built over the real token
        // storage.
        container->overrideWith(tokenStorageProvider, signedInTokens());
        PollScheduler &scheduler = container->read(pollSchedulerProvider);
        // A constant jitter takes chance out of the poll timing.
        scheduler.setJitter([] { return 1.0; });
        if (seeded) {
            installFeed(service, anna);
            installMessages(service, anna);
        }
    }
    // Runs before the members are destroyed, while both the container and the service still exist.
    ~MessagesFixture() { endRequests(*container); }

    // Names the viewer by the request's token; a request with another token or none gets no
    // viewer.
    static std::optional<FeedViewer> anna(const LoggedRequest &r)
    {
        if (r.header("authorization") != "Bearer tk")
            return std::nullopt;
        return FeedViewer{1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};
    }

    MessagesRepository &repo() { return container->read(messagesRepositoryProvider); }
    UnreadCounts &unread() { return container->read(unreadCountsProvider); }
    // The flag is the provider's key, so the main list and the archive are two separate
    // controllers.
    Handle<ConversationsController> list(bool archived = false)
    {
        return container->acquire(conversationsProvider, archived);
    }
    Handle<ThreadController> thread(const ThreadKey &key) { return container->acquire(threadProvider, key); }

    // Message ids of a thread, newest first: "12,11,-1".
    static QString ids(const QList<qint64> &ids)
    {
        QStringList out;
        for (qint64 id : ids)
            out << QString::number(id);
        return out.join(QLatin1Char(','));
    }
};

} // namespace pelm::testing
