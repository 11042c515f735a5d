// Renders the message composer (typing, replying, editing, blocked) and the
// screens around a conversation (a new group, the one-friend picker, the
// member list, the search inside a conversation) against the seeded fake
// service, in both themes, wide and narrow, to PNG files under
// $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "core/widgets/dialogs.h"
#include "features/messages/application/thread_controller.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Keeps a conversation open for as long as the view that shows it.
struct ThreadHold : QObject {
    // The handle is a plain member, so destroying the hold gives the controller up. Whoever owns
    // the hold therefore decides how long the conversation stays acquired.
    Handle<ThreadController> thread;
};

// The root item carries the controller as a typed property, and the composer binds to it through
// its parent. The test can thus set the thread from C++ when it makes the item and read it back
// later. The composer sits at the bottom and takes its implicit height, so it can grow with its
// text.
const QByteArray kComposerHost = "import QtQuick\n"
                                 "import Pelm.Theme\n"
                                 "import Pelm.Messages\n"
                                 "Rectangle {\n"
                                 "    property ThreadController thread: null\n"
                                 "    color: Theme.colors.background\n"
                                 "    MessageComposer {\n"
                                 "        objectName: \"composer\"\n"
                                 "        anchors.bottom: parent.bottom\n"
                                 "        width: parent.width\n"
                                 "        height: implicitHeight\n"
                                 "        thread: parent.thread\n"
                                 "    }\n"
                                 "}\n";

// Takes the first of the user's messages, in the order messages() gives them, that has text. The
// body is tested for presence before it is read. With no match the result is a default Message,
// not an error.
Message ownMessage(const ThreadController &thread)
{
    for (const Message &m : thread.messages()) {
        if (m.isMine && m.body && !m.body->isEmpty())
            return m;
    }
    return {};
}

// Mirror of ownMessage() for the other side of the conversation, with the same default Message
// when nothing matches.
Message othersMessage(const ThreadController &thread)
{
    for (const Message &m : thread.messages()) {
        if (!m.isMine && m.body && !m.body->isEmpty())
            return m;
    }
    return {};
}

} // namespace

class TestConversationSideScreensShots : public QObject {
    Q_OBJECT
private slots:
    // The state string picks the branch in composer() and also ends the shot's name, so it must be
    // unique among the rows. The two blocked states come about differently: conversation 1 has its
    // answer altered by the test, while conversation 6 is used as the seeded inbox serves it.
    void composer_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<qint64>("conversation");
        QTest::newRow("typing") << "typing" << qint64(1);
        QTest::newRow("reply") << "reply" << qint64(1);
        QTest::newRow("edit") << "edit" << qint64(1);
        QTest::newRow("blocked by me") << "blockedByMe" << qint64(1);
        QTest::newRow("blocked by them") << "blockedByThem" << qint64(6);
    }

    void composer()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, state);
        QFETCH(qint64, conversation);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));
        if (state == QLatin1String("blockedByMe")) {
            // The seeded handler is fetched before the wrapper is registered on the same route.
            // The wrapper can then ask it for the real answer and change one field; fetched
            // afterwards, the lookup could find the wrapper itself.
            const Handler real = service.handlerFor("GET", "/conversations/1/messages");
            service.on("GET", "/conversations/1/messages", [real](const LoggedRequest &r) {
                FakeResponse answer = real(r);
                // An answer without a JSON body has no field to set and is passed on as it came.
                if (answer.json)
                    (*answer.json)["meta"]["send_block"] = "blocked_by_me";
                return answer;
            });
        }

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 600;
        // The first callback builds the item to render, the second brings it into the wanted
        // state. The second holds state by reference, so both have to run before renderShots()
        // returns.
        renderShots(
            QStringLiteral("MessageComposer-") + state,
            [conversation](QmlHarness &harness) -> QQuickItem * {
                // Nothing owns the hold until the host item exists, which is why both failing
                // paths below delete it by hand.
                auto *hold = new ThreadHold;
                hold->thread = ProviderContainer::instance().acquire(threadProvider, ThreadKey::conversation(conversation));
                // The wait matters for the reply and edit states, which pick a message out of the
                // loaded thread. If the thread is not ready in time, a null item is returned
                // instead of a composer without its conversation.
                if (!QTest::qWaitFor([hold] { return hold->thread->ready(); })) {
                    delete hold;
                    return nullptr;
                }
                auto *host = qobject_cast<QQuickItem *>(
                    harness.createFromText(kComposerHost, {{"thread", QVariant::fromValue(hold->thread.get())}}));
                // As a child of the host the hold is deleted along with it, which releases the
                // thread only when the view goes. The host was given a bare pointer, so the hold
                // must not go earlier.
                if (host)
                    hold->setParent(host);
                else
                    delete hold;
                return host;
            },
            [&state](QQuickItem *host) {
                // This callback receives just the item, so the controller comes back out of the
                // host's own property.
                auto *thread = host->property("thread").value<ThreadController *>();
                QObject *composer = findObject(host, QStringLiteral("composerModel"));
                // The blocked states match no branch: their look follows from what the service
                // answered. A reply needs another person's message and an edit one of the user's
                // own, hence the two helpers.
                if (state == QLatin1String("typing"))
                    composer->setProperty("text", QStringLiteral("Во сколько встречаемся в субботу?\nЯ могу к десяти"));
                else if (state == QLatin1String("reply"))
                    thread->setReplyTo(othersMessage(*thread));
                else if (state == QLatin1String("edit"))
                    thread->setEditing(ownMessage(*thread));
            },
            options);
    }

    // The prefixes of these strings are matched in screens(): newGroup, members and search each
    // choose a screen, and the rest of the name chooses its variant. A new state must keep its
    // prefix or it falls into no branch.
    void screens_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("new group") << "newGroup";
        QTest::newRow("new group, ticked and searched") << "newGroupTicked";
        QTest::newRow("friend picker") << "picker";
        QTest::newRow("members, owner") << "membersOwner";
        QTest::newRow("members") << "members";
        QTest::newRow("search prompt") << "searchPrompt";
        QTest::newRow("search results") << "searchResults";
    }

    void screens()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, state);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));

        ShotOptions options;
        options.token = QStringLiteral("token");
        options.settleMs = 1000;
        renderShots(
            QStringLiteral("ConversationSideScreens-") + state,
            [&state](QmlHarness &harness) -> QQuickItem * {
                // The new group screen is itself the rendered root. The other states start from an
                // empty item, which gives Dialogs::open() something to open over.
                if (state.startsWith(QLatin1String("newGroup")))
                    return qobject_cast<QQuickItem *>(
                        harness.create(QmlHarness::moduleUrl(QStringLiteral("NewConversationScreen.qml"))));
                return qobject_cast<QQuickItem *>(harness.createFromText("import QtQuick\nItem {}\n"));
            },
            [&state](QQuickItem *view) {
                // Results handed back by a sheet play no part in a picture, so the callback drops
                // them.
                const Dialogs::Callback ignore = [](const QVariant &) {};
                // The three rows are looked up and ticked before any search text is set, so the
                // lookup does not depend on which friends match the search.
                if (state == QLatin1String("newGroupTicked")) {
                    QMetaObject::invokeMethod(findObject(view, QStringLiteral("friend:103")), "clicked");
                    QMetaObject::invokeMethod(findObject(view, QStringLiteral("friend:101")), "clicked");
                    QMetaObject::invokeMethod(findObject(view, QStringLiteral("friend:110")), "clicked");
                    findObject(view, QStringLiteral("titleField"))->setProperty("text", QStringLiteral("Поход в субботу"));
                    findObject(view, QStringLiteral("friendSearchField"))->setProperty("text", QStringLiteral("ма"));
                } else if (state == QLatin1String("picker")) {
                    Dialogs::open(view, QStringLiteral("FriendPickerSheet.qml"),
                                  {{"excludedIds", QVariantList{101, 102, 103}}}, nullptr, ignore);
                } else if (state.startsWith(QLatin1String("members"))) {
                    // The two member states differ just in the conversation opened: 2 for the
                    // owner's view, 8 for the plain one.
                    const qint64 id = state == QLatin1String("membersOwner") ? 2 : 8;
                    Dialogs::open(view, QStringLiteral("ConversationMembersScreen.qml"), {{"conversationId", id}},
                                  nullptr, ignore);
                } else if (state.startsWith(QLatin1String("search"))) {
                    QObject *sheet = Dialogs::open(view, QStringLiteral("ConversationSearchScreen.qml"),
                                                   {{"conversationId", 1}}, nullptr, ignore);
                    // Without typed text the same sheet gives the prompt picture. The field is
                    // looked up inside the sheet, so a sheet that failed to open is skipped here.
                    if (state == QLatin1String("searchResults") && sheet)
                        findObject(sheet, QStringLiteral("conversationSearchField"))
                            ->setProperty("text", QStringLiteral("фото"));
                }
            },
            options);
    }
};

QTEST_MAIN(TestConversationSideScreensShots)
#include "tst_conversation_side_screens_shots.moc"
