#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/providers/session.h"
#include "core/providers/unread_counts.h"
#include "core/storage/token_storage.h"
#include "core/utils/poll_scheduler.h"
#include "features/friends/application/requests_controller.h"
#include "features/home/application/badges_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/notifications/data/notifications_repository.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;
using namespace std::chrono_literals;

namespace {
const QString kMessages = QStringLiteral("/conversations/unread-count");
const QString kNotifications = QStringLiteral("/notifications/unread-count");
} // namespace

class TestBadges : public QObject {
    Q_OBJECT

    // The badges over a scheduler and a session that the test drives as
    // the application would: signing in and out, hiding and showing.
    struct Fixture {
        FakeService service;
        std::unique_ptr<TokenStorage> tokens;
        std::unique_ptr<ApiClient> client;
        Session session;
        PollScheduler scheduler;
        UnreadCounts unread{nullptr};
        std::unique_ptr<MessagesRepository> messages;
        std::unique_ptr<NotificationsRepository> notifications;
        std::unique_ptr<BadgesController> badges;

        explicit Fixture(std::chrono::milliseconds interval = 30s)
        {
            service.makeCurrent();
            tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
            client = std::make_unique<ApiClient>(*tokens, [] {});
            scheduler.setJitter([] { return 1.0; });
            messages = std::make_unique<MessagesRepository>(*client);
            notifications = std::make_unique<NotificationsRepository>(*client);
            badges = std::make_unique<BadgesController>(*notifications, *messages, scheduler, session, unread, interval);
        }

        void setSignedIn(bool signedIn)
        {
            session.publish({signedIn ? SessionStatus::authenticated : SessionStatus::unauthenticated, {}, {}});
            scheduler.setSignedIn(signedIn);
        }
        bool polling() const { return badges->topic()->scheduled() || badges->topic()->running(); }

        void counts(int messages, int notifications)
        {
            service.on("GET", kMessages, FakeResponse::ok(Json{{"count", messages}}));
            service.on("GET", kNotifications, FakeResponse::ok(Json{{"count", notifications}}));
        }

        int requests() const { return service.count("GET", kMessages) + service.count("GET", kNotifications); }
    };

private slots:
    void initTestCase() { noProxy(); }

    void signingInAsksAtOnceAndPolls()
    {
        Fixture f(80ms);
        f.counts(3, 7);
        QSignalSpy changes(f.badges.get(), &BadgesController::changed);
        f.setSignedIn(true);
        QVERIFY(f.polling());
        QTRY_COMPARE(f.badges->messages(), 3);
        QTRY_COMPARE(f.badges->notifications(), 7);

        // The next answers arrive with the timer's rhythm.
        f.counts(4, 8);
        QTRY_COMPARE_WITH_TIMEOUT(f.badges->messages(), 4, 2000);
        QTRY_COMPARE(f.badges->notifications(), 8);
        QVERIFY(f.service.count("GET", kMessages) >= 2);
    }

    void signingOutResetsAndStopsRequests()
    {
        Fixture f(50ms);
        f.counts(3, 7);
        f.setSignedIn(true);
        QTRY_COMPARE(f.badges->notifications(), 7);

        f.setSignedIn(false);
        QCOMPARE(f.badges->messages(), 0);
        QCOMPARE(f.badges->notifications(), 0);
        QVERIFY(!f.polling());
        QTest::qWait(30); // let any answer already on its way arrive
        const int before = f.requests();
        QTest::qWait(200);
        QCOMPARE(f.requests(), before);
        QCOMPARE(f.badges->messages(), 0);
    }

    void answerOfAnEndedSessionIsDropped()
    {
        Fixture f;
        f.counts(3, 7);
        f.service.on("GET", kMessages, [](const LoggedRequest &) {
            FakeResponse r = FakeResponse::ok(Json{{"count", 9}});
            r.delayMs = 150;
            return r;
        });
        f.setSignedIn(true);
        QTRY_COMPARE(f.service.count("GET", kMessages), 1);
        f.setSignedIn(false);
        QTest::qWait(300);
        QCOMPARE(f.badges->messages(), 0);
    }

    void signedOutSendsNothing()
    {
        Fixture f(20ms);
        f.counts(1, 1);
        f.setSignedIn(false);
        f.scheduler.setShown(true);
        QTest::qWait(100);
        QCOMPARE(f.requests(), 0);
    }

    void oneFailedCountKeepsTheOther_data()
    {
        QTest::addColumn<int>("failing"); // 0 messages, 1 notifications
        QTest::addColumn<bool>("drop");
        QTest::newRow("notifications 500") << 1 << false;
        QTest::newRow("messages 500") << 0 << false;
        QTest::newRow("notifications unreachable") << 1 << true;
    }

    void oneFailedCountKeepsTheOther()
    {
        QFETCH(int, failing);
        QFETCH(bool, drop);
        Fixture f;
        f.badges->setMessages(2);
        f.badges->setNotifications(5);
        f.counts(11, 12);
        FakeResponse bad = FakeResponse::withStatus(500, Json{{"message", "boom"}});
        bad.drop = drop;
        f.service.on("GET", failing == 0 ? kMessages : kNotifications, bad);

        f.setSignedIn(true);
        QTRY_VERIFY(!f.badges->topic()->running());
        // The failure tells the scheduler to wait longer next time.
        QCOMPARE(f.badges->topic()->failures(), 1);
        QCOMPARE(f.badges->messages(), failing == 0 ? 2 : 11);
        QCOMPARE(f.badges->notifications(), failing == 1 ? 5 : 12);
    }

    // A count asked for before the user read something here (opened a
    // conversation, marked the notifications read) cannot know of it: the
    // lowered badge stays, and the next answer sets it.
    void aCountAskedBeforeAReadDoesNotBringTheOldOneBack()
    {
        Fixture f;
        FakeResponse messages = FakeResponse::ok(Json{{"count", 5}});
        FakeResponse notifications = FakeResponse::ok(Json{{"count", 7}});
        messages.delayMs = notifications.delayMs = 300;
        f.service.on("GET", kMessages, messages);
        f.service.on("GET", kNotifications, notifications);
        f.setSignedIn(true);
        QTRY_COMPARE(f.requests(), 2);
        f.unread.setMessages(2);      // a conversation with 3 unread opened
        f.unread.setNotifications(0); // all marked read
        QTest::qWait(500);
        QVERIFY(!f.badges->topic()->running());
        QCOMPARE(f.unread.messages(), 2);
        QCOMPARE(f.unread.notifications(), 0);

        f.counts(2, 1);
        await(f.badges->refresh());
        QCOMPARE(f.unread.messages(), 2);
        QCOMPARE(f.unread.notifications(), 1);

        // Nor does one asked before a newer count came (a read mark's
        // answer while the poll was out).
        f.service.on("GET", kMessages, messages);
        auto polling = f.badges->refresh();
        QTRY_COMPARE(f.service.count("GET", kMessages), 3);
        UnreadCounts::Mark(f.unread, UnreadCounts::Kind::messages).answered(0);
        await(std::move(polling));
        QCOMPARE(f.unread.messages(), 0);
    }

    // A count asked while a read mark is on its way may have been made
    // before the service took the mark: it is refused, and the mark's answer
    // sets the count. One asked after that answer is the service's word.
    void aCountAskedWhileAReadMarkIsOutWaitsForIt_data()
    {
        QTest::addColumn<bool>("messages");
        QTest::newRow("messages") << true;
        QTest::newRow("notifications") << false;
    }
    void aCountAskedWhileAReadMarkIsOutWaitsForIt()
    {
        QFETCH(bool, messages);
        Fixture f;
        f.counts(5, 7);
        f.setSignedIn(true);
        QTRY_COMPARE(f.unread.messages() + f.unread.notifications(), 12);
        const auto shown = [&] { return messages ? f.unread.messages() : f.unread.notifications(); };
        const auto lower = [&](int count) {
            if (messages)
                f.unread.setMessages(count);
            else
                f.unread.setNotifications(count);
        };
        const UnreadCounts::Kind kind = messages ? UnreadCounts::Kind::messages : UnreadCounts::Kind::notifications;

        lower(2);
        auto mark = std::make_unique<UnreadCounts::Mark>(f.unread, kind);
        await(f.badges->refresh());
        QCOMPARE(shown(), 2);
        mark->answered(1);
        QCOMPARE(shown(), 1);
        await(f.badges->refresh());
        QCOMPARE(shown(), messages ? 5 : 7);

        // A mark that failed (dropped without an answer) holds nothing back.
        lower(0);
        mark = std::make_unique<UnreadCounts::Mark>(f.unread, kind);
        mark.reset();
        await(f.badges->refresh());
        QCOMPARE(shown(), messages ? 5 : 7);
    }

    void unreadableCountsReadAsZero()
    {
        Fixture f;
        f.service.on("GET", kMessages, FakeResponse::ok(Json{{"count", "x"}}));
        f.service.on("GET", kNotifications, FakeResponse::ok(Json::object()));
        f.badges->setMessages(4);
        f.setSignedIn(true);
        QTRY_VERIFY(!f.badges->topic()->running());
        QCOMPARE(f.badges->messages(), 0);
        QCOMPARE(f.badges->notifications(), 0);
    }

    void hidingStopsAndResumingAsksAtOnce()
    {
        Fixture f(10s);
        f.counts(1, 1);
        f.setSignedIn(true);
        QTRY_COMPARE(f.badges->messages(), 1);

        f.scheduler.setShown(false);
        QVERIFY(!f.polling());
        // Local changes still apply while hidden.
        f.badges->setMessages(6);
        QCOMPARE(f.badges->messages(), 6);

        f.counts(2, 3);
        const int before = f.service.count("GET", kMessages);
        f.scheduler.setShown(true);
        QVERIFY(f.polling());
        QTRY_COMPARE(f.service.count("GET", kMessages), before + 1);
        QTRY_COMPARE(f.badges->messages(), 2);
        QTRY_COMPARE(f.badges->notifications(), 3);

        f.scheduler.setShown(false);
        QVERIFY(!f.polling());
    }

    // The badge of friend requests is polled with the other two, by the one
    // topic: a tick brings all three, and the requests fetch again only then.
    void oneTickBringsTheRequestsToo()
    {
        FakeService service;
        service.makeCurrent();
        ProviderContainer c;
        auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
        tokens->holdInMemory(QStringLiteral("tk"));
        c.overrideWith(tokenStorageProvider, std::move(tokens));
        PollScheduler &scheduler = c.read(pollSchedulerProvider);
        scheduler.setJitter([] { return 1.0; });
        service.on("GET", kMessages, FakeResponse::ok(Json{{"count", 1}}));
        service.on("GET", kNotifications, FakeResponse::ok(Json{{"count", 2}}));
        const auto requests = [](qint64 count) {
            return FakeResponse::ok(Json{{"incoming", Json::array()}, {"outgoing", Json::array()}, {"incoming_count", count}});
        };
        service.on("GET", "/friends/requests", requests(1));
        UnreadCounts &unread = c.read(unreadCountsProvider);
        c.read(requestsProvider);
        QTRY_COMPARE(unread.requests(), 1);

        service.on("GET", "/friends/requests", requests(3));
        c.read(sessionProvider).publish({SessionStatus::authenticated, std::nullopt, std::nullopt});
        BadgesController &badges = c.read(badgesProvider);
        scheduler.setSignedIn(true);
        QTRY_COMPARE(badges.notifications(), 2);
        QTRY_COMPARE(unread.requests(), 3);
        QCOMPARE(service.count("GET", "/friends/requests"), 2);

        service.on("GET", "/friends/requests", requests(4));
        scheduler.runNow(BadgesController::topicName);
        QTRY_COMPARE(unread.requests(), 4);
        QCOMPARE(service.count("GET", "/friends/requests"), 3);
        endRequests(c);
    }

    void copyWithKeepsOmittedFields()
    {
        const Badges b{1, 2};
        QCOMPARE(b.copyWith({.messages = 5}), (Badges{5, 2}));
        QCOMPARE(b.copyWith({.notifications = 0}), (Badges{1, 0}));
        QCOMPARE(b.copyWith({}), b);
    }
};

QTEST_MAIN(TestBadges)
#include "tst_badges.moc"
