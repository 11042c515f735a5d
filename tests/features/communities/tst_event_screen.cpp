// The event screen and the community's events tab: what the page shows for
// an event (and for one that is gone or failed), the answers (sending,
// withdrawing, refused, disabled while on their way, absent for whom may
// not answer), the people of each answer with their own states, the menu's
// edit and delete, the organiser's row; and the tab that asks for nothing
// until it is shown, switches between coming and past events, offers the
// hint to create one only to managers and opens an event.
#include "features/communities/application/event_controller.h"
#include "features/communities/application/events_list_controller.h"
#include "features/communities/presentation/event_page.h"
#include "features/communities/presentation/events_tab_model.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The account the fixture signs in with. Its id of 1 differs from the 101 that events name as
// author by default, so the viewer is not the organiser; what she may do comes from the event's
// "can" flags alone.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A user as the service sends one. With named false the "username" key is left out altogether, not
// sent as null or empty. person(101) gives the name "Участник 101" and the user name "u101", and
// the tests compare against both.
Json person(qint64 id, bool named = true)
{
    Json user{{"id", id}, {"name", "Участник " + std::to_string(id)}};
    if (named)
        user["username"] = "u" + std::to_string(id);
    return user;
}

// What a test may vary in the event. The defaults describe a coming event that the viewer may
// answer but has not answered, and may neither edit nor delete, so a test sets just the fields it
// is about.
struct EventShape {
    bool respond = true;
    bool edit = false;
    bool remove = false;
    bool passed = false;
    // Null stands for no answer yet. Otherwise it holds the answer as a string, such as "going",
    // and goes into "my_response" as it is.
    Json mine = nullptr;
    // The counts are sent with the event and need not match the people listed: 4 are going here,
    // while the fixture's list of those going has two. Labels with numbers are therefore checked
    // against these fields, not against the list.
    int going = 4;
    int maybe = 1;
    int notGoing = 0;
    Json author = person(101);
};

// Always event 5, the id that eventPath and openEvent's default use. The passed flag sets both the
// dates and "has_passed", so the two agree: a past event started 71 hours ago (three days back,
// plus the hour) and ended 68 hours ago.
Json eventJson(const EventShape &shape = {})
{
    // Three days and an hour: still "in 3 days" while the test runs.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(shape.passed ? -3 : 3).addSecs(3600);
    return Json{{"id", 5},
                {"title", "Прогулка по Нескучному саду"},
                {"description", "Неспешно, около шести километров. #прогулки"},
                {"location", "Метро «Октябрьская»"},
                {"starts_at", start.toString(Qt::ISODate).toStdString()},
                {"ends_at", start.addSecs(3 * 3600).toString(Qt::ISODate).toStdString()},
                {"has_passed", shape.passed},
                {"author", shape.author},
                {"responses", {{"going", shape.going}, {"maybe", shape.maybe}, {"not_going", shape.notGoing}}},
                {"my_response", shape.mine},
                {"can", {{"edit", shape.edit}, {"delete", shape.remove}, {"respond", shape.respond}}}};
}

// Wraps items in the service's page envelope. A last greater than page means that more can be
// loaded, as with page 1 of 2. The total stays 0 whatever is passed in, so don't build a check on
// it.
Json pageOf(const QList<Json> &items, int page = 1, int last = 1)
{
    // Made an array explicitly, since a default Json is null: with no items the loop adds nothing,
    // and "data" has to be an empty list rather than null.
    Json data = Json::array();
    for (const Json &item : items)
        data.push_back(item);
    return Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", last}, {"per_page", 15}, {"total", 0}}}};
}

// Holds the slug "club" that openEvent passes and the id 5 from eventJson. Change one of them and
// the routes no longer match what the screen asks for.
const QString eventPath = QStringLiteral("/communities/club/events/5");
const QString participantsPath = QStringLiteral("/communities/club/events/5/participants");

// A signed-in screen with recorded navigation and a ready answer for the people lists. The event
// itself has no route here: each test that opens the page adds its own, and does so before
// openEvent, because opening sends the request.
struct EventFixture : ScreenFixture {
    // Bound to the recorder that the base hands out. Bases are constructed before members, so
    // recordMoves() can be called here and the constructor's body can already use the reference.
    RecordingNavigator &moves = recordMoves();

    EventFixture() : ScreenFixture(anna)
    {
        moves.depth = 2;
        // All three answers share this path and differ in the "response" query alone. Those going
        // are 101 and 102, the second without a user name; any other answer gets an empty page. A
        // test that needs something else registers the path again.
        service.on("GET", participantsPath, [](const LoggedRequest &r) {
            const QString response = r.queryValue(QStringLiteral("response"));
            if (response == QLatin1String("going"))
                return FakeResponse::ok(pageOf({person(101), person(102, false)}));
            return FakeResponse::ok(pageOf({}));
        });
    }

    // Looked up anew on each call, and null when the screen has no such object. Call it only after
    // openEvent has succeeded.
    EventPage *page() const { return qobject_cast<EventPage *>(find("eventPage")); }

    // Signs in, opens the screen and waits until the page leaves its loading state. True means
    // only that loading ended: a failed load returns true as well, so tests check the state
    // themselves. The people's list may still be on its way, which is why they wait for it
    // separately.
    bool openEvent(double id = 5)
    {
        if (!signIn() || !open(QStringLiteral("EventScreen.qml"), {{"slug", "club"}, {"eventId", id}}))
            return false;
        return QTest::qWaitFor([this] { return page()->state() != PageState::loading; });
    }

    QString text(const char *name) const { return prop(name, "text").toString(); }

    // Takes the "text" of each entry, in order. Comparing the whole list then checks the wording,
    // the order and the number of buttons or chips at once.
    QStringList labels(const QVariantList &entries) const
    {
        QStringList out;
        for (const QVariant &entry : entries)
            out << entry.toMap().value(QStringLiteral("text")).toString();
        return out;
    }

    // Counts by the "response" query, since a plain count for the path would add up the requests
    // for all three answers.
    int participantRequests(const QString &response) const
    {
        int n = 0;
        for (const LoggedRequest &r : service.requestsTo(QStringLiteral("GET"), participantsPath))
            n += r.queryValue(QStringLiteral("response")) == response ? 1 : 0;
        return n;
    }
};

} // namespace

// Each test builds its own fixture, so routes, logged requests and recorded moves start afresh for
// every data row and no test depends on the one before it.
class TestEventScreen : public QObject {
    Q_OBJECT
private slots:
    // ---- what the page shows

    void failedLoads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");
        // The event being gone has a view and a text of its own, in place of the service's
        // message. The 503 row below expects the service's message word for word.
        QTest::newRow("gone") << 404 << QByteArray(R"({"message":"Не найдено."})") << "eventMissing"
                              << "Его удалили или адрес изменился.";
        QTest::newRow("service down") << 503 << QByteArray(R"({"message":"Сервис недоступен."})") << "eventError"
                                      << "Сервис недоступен.";
        // A success whose "data" is a string and not an object must count as a failure. The body
        // has no message to show, so the page's own wording is expected.
        QTest::newRow("no event in the answer") << 200 << QByteArray(R"({"data":"нет"})") << "eventError"
                                                << "Не удалось загрузить событие.";
    }

    void failedLoads()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        EventFixture f;
        f.service.on("GET", eventPath, FakeResponse::withStatus(status, Json::parse(body.toStdString())));
        QVERIFY(f.openEvent());
        QCOMPARE(f.page()->state(), int(PageState::failed));
        QVERIFY(f.shown(qPrintable(shown)));
        QCOMPARE(f.prop(qPrintable(shown), "subtitle").toString(), text);
        QVERIFY(!f.shown("eventList"));
        QVERIFY(!f.prop("eventMenuButton", "visible").toBool());
        if (shown == QLatin1String("eventError")) {
            // The retry asks again and shows the event once it comes.
            f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson()}}));
            // The good answer is registered first, because reload() sends the request that it has
            // to meet.
            f.page()->reload();
            QTRY_COMPARE(f.page()->state(), int(PageState::ready));
            QVERIFY(f.shown("eventCard"));
        }
    }

    void showsTheEvent()
    {
        EventFixture f;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson()}}));
        QVERIFY(f.openEvent());
        QCOMPARE(f.text("eventTitle"), QStringLiteral("Прогулка по Нескучному саду"));
        // Only checked for not being empty: the date is worked out from the current time, so its
        // text differs from day to day.
        QVERIFY(!f.text("eventWhen").isEmpty());
        QCOMPARE(f.text("eventCountdown"), QStringLiteral("Через 3 дня"));
        QVERIFY(f.shown("eventLocation"));
        QVERIFY(f.shown("eventDescription"));
        QCOMPARE(f.prop("authorText", "text").toString(), QStringLiteral("Ведёт Участник 101"));
        QCOMPARE(f.prop("answersCard", "title").toString(), QStringLiteral("Вы пойдёте?"));
        QCOMPARE(f.prop("answersCard", "subtitle").toString(), QStringLiteral("Ответ виден участникам сообщества"));
        // A count of 0 shows the label alone on the button, and "· 0" on
        // its chip.
        QCOMPARE(f.labels(f.page()->responseButtons()), (QStringList{"Пойду · 4", "Возможно · 1", "Не пойду"}));
        QCOMPARE(f.labels(f.page()->chips()), (QStringList{"Пойду · 4", "Возможно · 1", "Не пойду · 0"}));
        QVERIFY(f.shown("respond:going"));
        // Those going are listed first, from one request for page 1.
        QTRY_VERIFY(f.shown("p-101"));
        // Person 102 has no user name and must be listed all the same. No waiting is needed, as
        // both people come in one answer.
        QVERIFY(f.shown("p-102"));
        // The whole query is compared below, so an extra parameter or another first page would
        // fail the test too.
        const auto asked = f.service.last(QStringLiteral("GET"), participantsPath);
        QVERIFY(asked);
        QCOMPARE(queryOf(*asked), QStringLiteral("response=going&page=1"));
        // Neither edit nor delete: no menu.
        QVERIFY(!f.prop("eventMenuButton", "visible").toBool());
    }

    void whoMayNotAnswer_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("countdown");
        // The subtitle tells who answers only while the event is still to come. Once it has
        // passed, the title turns from a question into "Кто был" and the subtitle is empty.
        QTest::newRow("coming") << false << "Вы пойдёте?" << "Отвечают участники сообщества" << "Через 3 дня";
        QTest::newRow("passed") << true << "Кто был" << "" << "Встреча прошла";
    }

    // Counts in the chips and people in the lists, but no answer buttons.
    void whoMayNotAnswer()
    {
        QFETCH(bool, passed);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, countdown);
        EventFixture f;
        EventShape shape;
        shape.respond = false;
        shape.passed = passed;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson(shape)}}));
        QVERIFY(f.openEvent());
        QCOMPARE(f.prop("answersCard", "title").toString(), title);
        QCOMPARE(f.prop("answersCard", "subtitle").toString(), subtitle);
        QCOMPARE(f.text("eventCountdown"), countdown);
        QVERIFY(!f.shown("responseButtons"));
        QVERIFY(f.shown("chip:maybe"));
        QTRY_VERIFY(f.shown("p-101"));
        // With no buttons to press, the page is called directly: it has to refuse by itself and
        // not rely on the buttons being hidden.
        f.page()->respond(QStringLiteral("going"), nullptr);
        // Nothing signals that a request was not sent, so the test leaves a short while for a
        // stray one to arrive before counting.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("POST"), eventPath + QStringLiteral("/respond")), 0);
    }

    // ---- answering

    void answers_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("method");
        QTest::newRow("a first answer") << "" << "maybe" << "POST";
        QTest::newRow("another answer") << "going" << "not_going" << "POST";
        // Pressing the answer already given takes it back, so the method is DELETE and not a
        // second POST of "going".
        QTest::newRow("the own answer withdraws it") << "going" << "going" << "DELETE";
    }

    void answers()
    {
        QFETCH(QString, mine);
        QFETCH(QString, pressed);
        QFETCH(QString, method);
        EventFixture f;
        EventShape before;
        if (!mine.isEmpty())
            before.mine = mine.toStdString();
        // For DELETE the answer stays null, which is how the service reports a withdrawn one. The
        // counts keep their defaults here, so this test is about the answer and not about the
        // numbers on the buttons.
        EventShape after;
        if (method == QLatin1String("POST"))
            after.mine = pressed.toStdString();
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson(before)}}));
        FakeResponse answer = FakeResponse::ok(Json{{"data", eventJson(after)}});
        // Keeps the request under way long enough to look at the disabled buttons and to try a
        // second press. Without the delay the answer could arrive before those checks.
        answer.delayMs = 300;
        f.service.on(method, eventPath + QStringLiteral("/respond"), answer);
        QVERIFY(f.openEvent());
        // The first list request must be in before the answer is sent. Otherwise the 2 expected at
        // the end could not be told apart from a late first load.
        QTRY_COMPARE(f.participantRequests(QStringLiteral("going")), 1);

        f.click(qPrintable(QStringLiteral("respond:") + pressed));
        // All three buttons rest while the answer is on its way.
        QTRY_VERIFY(f.page()->responding());
        for (const char *value : {"respond:going", "respond:maybe", "respond:not_going"})
            QVERIFY(!f.prop(value, "enabled").toBool());
        // Goes past the disabled buttons to the page itself. Had it been accepted, it would have
        // shown up as a second request in the sum below, which covers both methods.
        f.page()->respond(QStringLiteral("maybe"), nullptr);

        QTRY_VERIFY(!f.page()->responding());
        const auto sent = f.service.last(method, eventPath + QStringLiteral("/respond"));
        QVERIFY(sent);
        if (method == QLatin1String("POST"))
            QCOMPARE(QString::fromStdString(sent->json->value("response", std::string())), pressed);
        // One request: the press made while it ran did nothing.
        QCOMPARE(f.service.requestsTo(QStringLiteral("POST"), eventPath + QStringLiteral("/respond")).size()
                     + f.service.requestsTo(QStringLiteral("DELETE"), eventPath + QStringLiteral("/respond")).size(),
                 1);
        for (const char *value : {"respond:going", "respond:maybe", "respond:not_going"})
            QVERIFY(f.prop(value, "enabled").toBool());
        // Built from the row: "maybe" gives "Ваш ответ: возможно — тап снимает", and a withdrawn
        // answer brings back the line shown to someone who has not answered. "going" needs no
        // case, since no row sends it by POST.
        const QString subtitle = method == QLatin1String("DELETE")
                                     ? QStringLiteral("Ответ виден участникам сообщества")
                                     : QStringLiteral("Ваш ответ: ") + (pressed == QLatin1String("maybe")
                                                                            ? QStringLiteral("возможно")
                                                                            : QStringLiteral("не пойду"))
                                           + QStringLiteral(" — тап снимает");
        QCOMPARE(f.prop("answersCard", "subtitle").toString(), subtitle);
        // The list shown is asked for again.
        QTRY_COMPARE(f.participantRequests(QStringLiteral("going")), 2);
    }

    void refusedAnswer()
    {
        EventFixture f;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson()}}));
        f.service.on("POST", eventPath + QStringLiteral("/respond"),
                     FakeResponse::withStatus(422, Json{{"message", "Событие уже прошло."}}));
        QVERIFY(f.openEvent());
        QTRY_COMPARE(f.participantRequests(QStringLiteral("going")), 1);
        f.click("respond:going");
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Событие уже прошло."));
        QTRY_VERIFY(!f.page()->responding());
        QVERIFY(f.prop("respond:going", "enabled").toBool());
        QCOMPARE(f.prop("answersCard", "subtitle").toString(), QStringLiteral("Ответ виден участникам сообщества"));
        // A refused answer changes nobody's place in the lists, so the list must not be asked for
        // again. The pause gives an unwanted request time to appear.
        QTest::qWait(50);
        QCOMPARE(f.participantRequests(QStringLiteral("going")), 1);
    }

    // ---- the people of each answer

    void participantsStates_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");
        QTest::newRow("nobody") << "maybe" << 200 << "Пока никого";
        QTest::newRow("refused") << "not_going" << 403 << "Список видят участники.";
    }

    void participantsStates()
    {
        QFETCH(QString, chip);
        QFETCH(int, status);
        QFETCH(QString, note);
        EventFixture f;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson()}}));
        QVERIFY(f.openEvent());
        QTRY_VERIFY(f.shown("p-101"));
        // Only this row replaces the fixture's handler; the other finds an empty page for "maybe"
        // there already. The new handler still answers for "going", because the test returns to
        // that list at the end.
        if (chip == QLatin1String("not_going")) {
            f.service.on("GET", participantsPath, [status](const LoggedRequest &r) {
                if (r.queryValue(QStringLiteral("response")) == QLatin1String("going"))
                    return FakeResponse::ok(pageOf({person(101)}));
                return FakeResponse::withStatus(status, Json{{"message", "Список видят участники."}});
            });
        }
        f.click(qPrintable(QStringLiteral("chip:") + chip));
        // Compared without waiting: the filter changes with the press, before the list for it
        // arrives.
        QCOMPARE(f.page()->filter(), chip);
        QTRY_VERIFY(f.shown("participantsNote"));
        QCOMPARE(f.text("participantsNote"), note);
        QVERIFY(!f.shown("p-101"));
        // One request even when it was refused: the page shows the message and does not try again
        // by itself.
        QCOMPARE(f.participantRequests(chip), 1);
        // Back to those going: that list is asked for afresh, as it was
        // let go.
        f.click("chip:going");
        QTRY_VERIFY(f.shown("p-101"));
        QCOMPARE(f.participantRequests(QStringLiteral("going")), 2);
    }

    // ---- the menu and the organiser

    void editOpensTheForm()
    {
        EventFixture f;
        EventShape shape;
        shape.edit = true;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson(shape)}}));
        QVERIFY(f.openEvent());
        QVERIFY(f.prop("eventMenuButton", "visible").toBool());
        // Hands the page the chosen entry directly, without opening the menu.
        f.page()->menuChosen(QStringLiteral("edit"));
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/club/events/5/edit"));
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("status");
        // The status matters only where the deletion is confirmed; a cancelled one sends no
        // request, so its 204 is never used.
        QTest::newRow("confirmed") << true << 204;
        QTest::newRow("cancelled") << false << 204;
        QTest::newRow("refused") << true << 403;
    }

    void deleting()
    {
        QFETCH(bool, confirmed);
        QFETCH(int, status);
        EventFixture f;
        EventShape shape;
        shape.remove = true;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson(shape)}}));
        f.service.on("DELETE", eventPath,
                     status == 204 ? FakeResponse::withStatus(204)
                                   : FakeResponse::withStatus(status, Json{{"message", "Удалить может автор."}}));
        // The community's list of coming events is open under the page.
        const Handle<EventsController> upcoming = f.container().acquire(eventsProvider, EventsQuery{"club", true});
        // The list under the page holds the same event 5, which lets the test see whether a
        // deletion on the page reaches it.
        f.service.on("GET", QStringLiteral("/communities/club/events"),
                     FakeResponse::ok(pageOf({eventJson(shape)})));
        QVERIFY(f.openEvent());
        QTRY_COMPARE(upcoming->events().size(), 1);
        // Taken after the page has opened, so the comparisons below notice only moves made by the
        // deletion.
        const QStringList before = f.moves.moves;

        f.page()->menuChosen(QStringLiteral("delete"));
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("message").toString(),
                 QStringLiteral("Удалить событие «Прогулка по Нескучному саду»?"));
        QVERIFY(f.answerDialog(confirmed ? "confirmAction" : "confirmCancel"));
        if (!confirmed) {
            QTest::qWait(50);
            QCOMPARE(f.service.count(QStringLiteral("DELETE"), eventPath), 0);
            QCOMPARE(f.moves.moves, before);
            return;
        }
        if (status == 204) {
            QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
            QCOMPARE(f.lastToast(), QStringLiteral("Событие удалено"));
            // The route for the list still answers with event 5, so an empty list means the event
            // was taken out of it, not that the list was loaded again. It is checked without
            // waiting, so this has to be done by the time the page pops.
            QVERIFY(upcoming->events().isEmpty());
        } else {
            // After a refusal the page stays where it is, still showing the event, and the list
            // under it keeps its one entry.
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Удалить может автор."));
            QCOMPARE(f.moves.moves, before);
            QCOMPARE(upcoming->events().size(), 1);
            QCOMPARE(f.page()->state(), int(PageState::ready));
        }
    }

    void organiser_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("with a user name") << true;
        QTest::newRow("without one") << false;
    }

    void organiser()
    {
        QFETCH(bool, named);
        EventFixture f;
        EventShape shape;
        shape.author = person(101, named);
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson(shape)}}));
        QVERIFY(f.openEvent());
        QVERIFY(f.shown("eventAuthor"));
        const QStringList before = f.moves.moves;
        f.click("eventAuthor");
        // The profile's address is made from the user name, so without one there is nowhere to go
        // and the press must leave the moves as they were.
        if (named)
            QCOMPARE(f.moves.last(), QStringLiteral("push /users/u101"));
        else
            QCOMPARE(f.moves.moves, before);
    }

    // A reload shows the loading view until the answer, then the event.
    void reloadPassesThroughLoading()
    {
        EventFixture f;
        f.service.on("GET", eventPath, FakeResponse::ok(Json{{"data", eventJson()}}));
        QVERIFY(f.openEvent());
        FakeResponse slow = FakeResponse::ok(Json{{"data", eventJson()}});
        slow.delayMs = 200;
        f.service.on("GET", eventPath, slow);
        f.page()->reload();
        // No waiting here: reload() has to switch to loading before it returns, and the delayed
        // answer keeps it there for the next check.
        QCOMPARE(f.page()->state(), int(PageState::loading));
        QVERIFY(f.shown("eventSkeleton"));
        QTRY_COMPARE(f.page()->state(), int(PageState::ready));
        QCOMPARE(f.service.count(QStringLiteral("GET"), eventPath), 2);
    }

    // An address whose id is no number reaches the screen as 0.
    void idZeroAsksForEventZero()
    {
        EventFixture f;
        f.service.on("GET", QStringLiteral("/communities/club/events/0"),
                     FakeResponse::withStatus(404, Json{{"message", "Не найдено."}}));
        // Returns true although the event is missing, since a failed load also ends the loading
        // state.
        QVERIFY(f.openEvent(0));
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/communities/club/events/0")), 1);
        QVERIFY(f.shown("eventMissing"));
        // No people are asked for under an event that is not there.
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/communities/club/events/0/participants")), 0);
    }

    // ---- the events tab

    void tabWaitsUntilShown()
    {
        EventFixture f;
        f.service.on("GET", QStringLiteral("/communities/club/events"),
                     FakeResponse::ok(pageOf({eventJson()})));
        QVERIFY(f.signIn());
        Json community{{"id", 77}, {"name", "Клуб"}, {"slug", "club"}, {"can", {{"manage", false}}}};
        QVERIFY(f.open(QStringLiteral("EventsTab.qml"),
                       {{"community", QVariant::fromValue(Community::fromJson(community))}, {"visible", false}}));
        // Time for a request that should not be sent. The count of 0 after it shows that a hidden
        // tab stays quiet.
        QTest::qWait(100);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/communities/club/events")), 0);
        f.screen->setVisible(true);
        QTRY_VERIFY(f.shown("event-5"));
        const auto asked = f.service.last(QStringLiteral("GET"), QStringLiteral("/communities/club/events"));
        QCOMPARE(queryOf(*asked), QStringLiteral("upcoming=1&page=1"));
        // Made from the default counts of 4 going and 1 maybe; those not going are left out of the
        // summary.
        QCOMPARE(f.prop("eventSummary", "text").toString(), QStringLiteral("4 пойдут · 1 возможно"));
        f.tap(qobject_cast<QQuickItem *>(f.find("event-5")));
        QCOMPARE(f.moves.last(), QStringLiteral("push /communities/club/events/5"));
        // Hidden and shown again, it keeps its list.
        f.screen->setVisible(false);
        f.screen->setVisible(true);
        QTest::qWait(50);
        QCOMPARE(f.service.count(QStringLiteral("GET"), QStringLiteral("/communities/club/events")), 1);
    }

    void tabEmptyStates_data()
    {
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("upcoming");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("coming, manager") << true << true << "Встреч пока не назначено"
                                         << "Заведите первую — афиша оживляет сообщество.";
        // The hint needs both a manager and the list of coming events: this row takes away the
        // first, the next one the second, and each leaves the subtitle empty.
        QTest::newRow("coming, member") << false << true << "Встреч пока не назначено" << "";
        QTest::newRow("past, manager") << true << false << "Прошедших встреч нет" << "";
    }

    void tabEmptyStates()
    {
        QFETCH(bool, manage);
        QFETCH(bool, upcoming);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        EventFixture f;
        f.service.on("GET", QStringLiteral("/communities/club/events"), FakeResponse::ok(pageOf({})));
        QVERIFY(f.signIn());
        Json community{{"id", 77}, {"name", "Клуб"}, {"slug", "club"}, {"can", {{"manage", manage}}}};
        QVERIFY(f.open(QStringLiteral("EventsTab.qml"), {{"community", QVariant::fromValue(Community::fromJson(community))}}));
        if (!upcoming)
            f.click("pastSegment");
        QTRY_VERIFY(f.shown("listEmpty"));
        QCOMPARE(f.prop("listEmpty", "title").toString(), title);
        QCOMPARE(f.prop("listEmpty", "subtitle").toString(), subtitle);
        const auto asked = f.service.last(QStringLiteral("GET"), QStringLiteral("/communities/club/events"));
        // The last request is the one for the segment shown. The tab opens on coming events, so
        // the past row's press has to lead to a request with upcoming=0.
        QCOMPARE(asked->queryValue(QStringLiteral("upcoming")), upcoming ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // The button at the end loads the next page; an event the next page
    // repeats is shown once.
    void tabPagesOn()
    {
        EventFixture f;
        f.service.on("GET", QStringLiteral("/communities/club/events"), [](const LoggedRequest &r) {
            Json first = eventJson();
            Json second = eventJson();
            second["id"] = 6;
            second["title"] = "Вторая";
            // Page 2 of 2 brings event 6 and then event 5 again. The count must go from 1 to 2,
            // not to 3.
            if (r.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                return FakeResponse::ok(pageOf({second, first}, 2, 2));
            return FakeResponse::ok(pageOf({first}, 1, 2));
        });
        QVERIFY(f.signIn());
        Json community{{"id", 77}, {"name", "Клуб"}, {"slug", "club"}};
        QVERIFY(f.open(QStringLiteral("EventsTab.qml"), {{"community", QVariant::fromValue(Community::fromJson(community))}}));
        QTRY_VERIFY(f.shown("event-5"));
        auto *tab = qobject_cast<EventsTabModel *>(f.find("eventsTabModel"));
        // Waits for the first page to be in the list before asking for more, so that loadMore()
        // continues from page 1.
        QTRY_COMPARE(tab->list()->count(), 1);
        tab->list()->loadMore();
        QTRY_VERIFY(f.shown("event-6"));
        QCOMPARE(tab->list()->count(), 2);
    }
};

QTEST_MAIN(TestEventScreen)
#include "tst_event_screen.moc"
