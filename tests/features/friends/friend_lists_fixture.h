/*
 * Lets tests of friend lists run against a fake service that already holds three lists, and drive
 * the sheets and dialogs by object name. Build ListsFixture first: its constructor registers the
 * lists' answer, which the controller reads later. The popup helpers build on one another:
 * openPopup() waits for a popup and finds the open one, inPopup() looks inside it, and pressIn()
 * and answerPrompt() act on what was found. They report failure as null or false instead of
 * failing the test, so callers should check the result. changesSent() then tells what those
 * actions asked of the service.
 */
#pragma once

// A signed-in viewer with canned friend lists, a view to open sheets over,
// and the helpers to answer the sheets and dialogs they open.
#include "core/models/people.h"
#include "core/models/user.h"
#include "features/friends/application/friend_lists_controller.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace pelm::testing {

inline const Json kAnna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// The member count is taken from `members`, so the two cannot disagree in a canned answer.
inline Json listJson(qint64 id, const QString &name, const QList<qint64> &members)
{
    Json ids = Json::array();
    for (qint64 member : members)
        ids.push_back(member);
    return Json{{"id", id},
                {"name", name.toStdString()},
                {"members_count", members.size()},
                {"member_ids", ids},
                {"created_at", "2026-01-10T10:00:00Z"}};
}

// "Близкие" (4) holds 7 and 9, "Коллеги" (5) holds 9, "Семья" (6) nobody.
inline Json seededLists()
{
    return Json{{"data",
                 {listJson(4, QStringLiteral("Близкие"), {7, 9}), listJson(5, QStringLiteral("Коллеги"), {9}),
                  listJson(6, QStringLiteral("Семья"), {})}}};
}

inline User person(qint64 id, const QString &name, const std::optional<QString> &username)
{
    User user;
    user.id = id;
    user.name = name;
    user.username = username;
    return user;
}

// For the seeded lists in their order this gives "4,5,6"; no lists give an empty string. One
// string makes a failed comparison easy to read.
inline QString idsOf(const QList<FriendList> &lists)
{
    QStringList out;
    for (const FriendList &list : lists)
        out << QString::number(list.id);
    return out.join(QLatin1Char(','));
}

// "METHOD path" of every request but the session's and the lists' reads.
inline QStringList changesSent(const FakeService &service)
{
    QStringList out;
    for (const LoggedRequest &r : service.requests()) {
        if (r.method == QLatin1String("GET") || r.path == QLatin1String("/logout"))
            continue;
        out << r.method + QLatin1Char(' ') + r.path;
    }
    return out;
}

struct ListsFixture : ScreenFixture {
    // Bound before the constructor's body runs, so moves are recorded from the start.
    RecordingNavigator &moves = recordMoves();
    QQuickItem *holder = nullptr;

    explicit ListsFixture(const Json &user = kAnna, const Json &lists = seededLists()) : ScreenFixture(user)
    {
        service.on("GET", "/friend-lists", FakeResponse::ok(lists));
    }

    // An empty view standing for the screen that opens menus and sheets.
    QQuickItem *host()
    {
        // Made on first use and kept, so repeated calls within a test return the same item.
        if (!holder)
            holder = qobject_cast<QQuickItem *>(harness->createFromText("import QtQuick\nItem {}\n"));
        return holder;
    }

    FriendListsController &lists() { return container().read(friendListsProvider); }
    bool listsSettled()
    {
        FriendListsController &controller = lists();
        // False when the wait runs out. True says just that loading has ended, not that the lists
        // were read, so a test of the data still has to check it.
        return QTest::qWaitFor([&controller] { return !controller.state().isLoading(); });
    }

    QStringList toasts()
    {
        auto &toasts = container().read(toastControllerProvider);
        QStringList texts;
        for (int row = 0; row < toasts.rowCount(); ++row)
            texts << toasts.data(toasts.index(row), ToastController::MessageRole).toString();
        return texts;
    }

    // The open popup of that object name (the Popup itself), else null.
    QObject *openPopup(const char *name) const
    {
        if (!waitForPopup(name))
            return nullptr;
        // Several popups may share an object name, for example one that has been closed and its
        // successor. The `opened` property picks the one on screen.
        for (QObject *found : findAll(harness->window().contentItem(), QLatin1String(name))) {
            if (found->property("opened").toBool())
                return found;
        }
        return nullptr;
    }
    // Something named `name` inside the open popup `popupName`.
    QObject *inPopup(const char *popupName, const char *name) const
    {
        QObject *popup = openPopup(popupName);
        return popup ? findObject(popup->property("contentItem").value<QQuickItem *>(), QLatin1String(name)) : nullptr;
    }
    bool pressIn(const char *popupName, const char *name)
    {
        QObject *target = inPopup(popupName, name);
        // Emits the control's clicked signal directly instead of moving a mouse, so it does not
        // show that the control is visible or enabled.
        return target && QMetaObject::invokeMethod(target, "clicked");
    }
    bool answerPrompt(const QString &text)
    {
        QObject *prompt = openPopup("promptSheet");
        if (!prompt)
            return false;
        QQuickItem *field = findItem(prompt->property("contentItem").value<QQuickItem *>(), QStringLiteral("promptField"));
        // The text has to be in the field before submit runs. The chain stops at the first step
        // that fails and returns false.
        return field && field->setProperty("text", text) && QMetaObject::invokeMethod(prompt, "submit");
    }
    bool dismissPopup(const char *name)
    {
        QObject *popup = openPopup(name);
        // True means that closing was asked for; an exit transition may still be running.
        return popup && QMetaObject::invokeMethod(popup, "close");
    }
};

} // namespace pelm::testing
