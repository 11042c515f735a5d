// The notifications screen: the badge of a notification type, the day
// headings and times on a calendar (midnight, daylight saving time, the new
// year), what a row shows, the web address a notification opens; the screen
// model against the fake service — its states and their words, the filter,
// marking all read, opening a row, a screen gone before the mark is
// answered; and the screen over the seeded service — headings, dots, paging,
// the filter, "Прочитать все", a tap and the keyboard.
#include "core/models/notification.h"
#include "core/network/api_exception.h"
#include "core/network/error_text.h"
#include "core/providers/unread_counts.h"
#include "core/utils/clock.h"
#include "core/utils/open_external.h"
#include "core/widgets/snack_bar_controller.h"
#include "features/notifications/presentation/notification_row.h"
#include "features/notifications/presentation/notification_rows_model.h"
#include "features/notifications/presentation/notifications_page.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/screen_fixture.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

// QTest carries table values in QVariant, so a column of Json needs the type declared to the
// meta-type system. The declaration has to stand outside any namespace and before the first
// addColumn<Json> or QFETCH(Json, ...).
Q_DECLARE_METATYPE(pelm::Json)

using namespace pelm;
using namespace pelm::testing;

namespace {

// The person both fixtures below sign in as.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A wall-clock time in the named zone. The offset follows from the date, so callers never write
// one: at("Europe/Berlin", 2026, 7, 10, 0, 30) is 22:30 UTC on the 9th, while the same hour in
// January would be 23:30 UTC.
QDateTime at(const char *zone, int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone));
}

// The screen model's "now" in its tests: an afternoon, local time.
const QDateTime kNow(QDate(2026, 7, 10), QTime(15, 0));

// Converted to UTC first, so the text ends in Z and means the same instant in whatever zone the
// tests run. Qt::ISODate has whole seconds: 23:59:59.500 is written as 23:59:59.
std::string iso(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate).toStdString();
}

// An unread comment of Мария's, five minutes before kNow.
Json notice(const char *id, const Json &extra = Json::object())
{
    // The row's words are relative to kNow, which is why created_at is computed from it: 300
    // seconds earlier reads as "5 мин назад".
    Json n{{"id", id},
           {"type", "post_comment"},
           {"text", "прокомментировала вашу запись"},
           {"read", false},
           {"actor", {{"id", 101}, {"name", "Мария Иванова"}}},
           {"target", {{"type", "post"}, {"id", 114}}},
           {"created_at", iso(kNow.addSecs(-300))}};
    // Keys of `extra` replace whole top-level values; nothing is merged deeper. An extra of
    // {"target": {"type": "user"}} therefore drops the default target's id 114 as well, which the
    // "nowhere to go" case relies on.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        n[it.key()] = it.value();
    return n;
}

// One page that is also the last one (1 of 1), so a test using it is not disturbed by a request
// for page 2.
Json pageOf(const Json &items)
{
    return Json{{"data", items}, {"meta", {{"current_page", 1}, {"last_page", 1}}}};
}

// A signed-in screen model (or screen) over canned lists: `all` for every
// notification, `unread` for the unread filter; read marks are accepted.
struct ModelCase : ScreenFixture {
    // Initialised after the ScreenFixture base and before the constructor's body, so the recorder
    // is in place before a test signs in or opens a page.
    RecordingNavigator &moves = recordMoves();
    // Null until start() makes it. Tests that open the QML screen leave it null and look up the
    // page inside the screen instead.
    std::unique_ptr<NotificationsPage> page;
    // The addresses handed to the launcher, in order. No browser is started.
    QStringList launched;

    // Replaces two process-wide hooks, the clock and the launcher, and hands both back in the
    // destructor. A test that wants another clock has to set it after this constructor has run, as
    // headingsMoveAtMidnight does.
    explicit ModelCase(const Json &all, const Json &unread = Json::array()) : ScreenFixture(anna)
    {
        setClockForTesting([] { return kNow; });
        // Reports success for whatever it is given, so an address that ends in "Не удалось
        // открыть" with nothing in `launched` was turned down before it got here. The lambda holds
        // `this`; it must not outlive the fixture.
        setUrlLauncher([this](const QUrl &url) {
            launched << url.toString();
            return true;
        });
        answerLists(FakeResponse::ok(pageOf(all)), FakeResponse::ok(pageOf(unread)));
        // The :id pattern answers for whichever notification is opened. Tests that need a slower
        // answer register the same method and path again.
        service.on("POST", "/notifications/:id/read", FakeResponse::ok(Json{{"unread_count", 0}}));
    }
    // The page goes first, while the clock, the launcher and the base's service and container are
    // still there for it. The hooks are cleared afterwards because the launcher points into this
    // object.
    ~ModelCase()
    {
        page.reset();
        setClockForTesting({});
        setUrlLauncher({});
    }

    // May be called again in the middle of a test to change what the next request gets. The lambda
    // keeps its own copies of both answers, so callers can pass temporaries.
    void answerLists(const FakeResponse &all, const FakeResponse &unread)
    {
        // Both lists share one path; only the query tells them apart. A request with unread=1 gets
        // the second answer, one with any other value or none gets the first.
        service.on("GET", "/notifications", [all, unread](const LoggedRequest &r) {
            return r.queryValue("unread") == "1" ? unread : all;
        });
    }

    // The model made in C++ and started, once its first page has been
    // answered either way.
    bool start(bool unreadOnly = false)
    {
        // Without a signed-in user no page is made and `page` stays null, so callers wrap start()
        // in QVERIFY before touching it.
        if (!signIn())
            return false;
        page = std::make_unique<NotificationsPage>();
        // Zone and filter are set before start(), so the first load is already for the list
        // wanted. The fixed zone keeps day and time words independent of the machine's own.
        page->setZone(QTimeZone("Europe/Berlin"));
        page->setUnreadOnly(unreadOnly);
        page->start();
        return settled();
    }
    // Spins the event loop until the list is at rest, and gives false if that takes longer than
    // qWaitFor's default timeout. A failed load counts as settled too: the view has only to have
    // left Loading, so the failure tests can use the same helper.
    bool settled()
    {
        return QTest::qWaitFor([this] {
            const PagedListModel *list = page->list();
            // The list can be null, and it can be reloading while the view still shows rows;
            // checking the view alone would return before a refresh is answered.
            return list && !list->loading() && !list->refreshing() && page->view() != NotificationsPage::Loading;
        });
    }

    // Reads through data() and RowRole, the way a view does, so the tests see what a delegate
    // would get. The index must be one the model has.
    NotificationRow row(int i) const
    {
        return page->rows()->data(page->rows()->index(i, 0), NotificationRowsModel::RowRole).value<NotificationRow>();
    }
    // Counts the list requests made with the given filter. The comparison yields 0 or 1: a request
    // with unread=1 adds one when unreadOnly is true and nothing when it is false.
    int asked(bool unreadOnly) const
    {
        int n = 0;
        for (const LoggedRequest &r : service.requestsTo("GET", "/notifications"))
            n += (r.queryValue("unread") == "1") == unreadOnly;
        return n;
    }
    // The counter is shared through the container. Tests set it by hand and then read back what
    // the page did to it.
    UnreadCounts &badges() { return container().read(unreadCountsProvider); }
    QString snack() { return container().read(snackBarProvider).message(); }
};

// The screen over the seeded service: 24 notifications of today and
// yesterday, 11 of them unread, 15 on a page.
struct SeededScreen : ScreenFixture {
    // Set up before the constructor's body, as in ModelCase; seededTap and keyboard read the moves
    // from it.
    RecordingNavigator &moves = recordMoves();

    SeededScreen() : ScreenFixture(anna)
    {
        // The inbox and the people are installed for the same token, so both answer to the same
        // session. Unlike ModelCase, this fixture puts no clock of its own in place.
        installSeededInbox(service, QStringLiteral("token-1"));
        installPeople(service, annaBehind(QStringLiteral("token-1")));
    }

    // The width decides whether the card has a title, the height how many rows are created.
    // Returns once the first page is shown as rows; a failed or empty load makes it run into the
    // timeout and give false.
    bool openScreen(int width = 1280, int height = 800)
    {
        // Resized before the screen is opened, so its first layout already has the size the test
        // asked for.
        harness->window().resize(width, height);
        if (!signIn() || !open(QStringLiteral("NotificationsScreen.qml")))
            return false;
        return QTest::qWaitFor([this] { return model()->view() == NotificationsPage::Rows; });
    }
    // The page object the QML screen made, found by its object name. Valid only after the screen
    // has been opened.
    NotificationsPage *model() const { return qobject_cast<NotificationsPage *>(find("notificationsPage")); }
    QQuickItem *list() const { return findItem(screen, QStringLiteral("notificationList")); }
};

// The items of that name on screen, top down.
QList<QQuickItem *> shownItems(QQuickItem *root, const QString &name)
{
    // Visibility here is Qt Quick's own flag, which knows nothing of clipping: a row that exists
    // but is scrolled out of the window still counts. Tests that compare the whole list therefore
    // make the window tall enough to create it all.
    QList<QQuickItem *> shown;
    for (QObject *o : findAll(root, name)) {
        // Visible counts the items it stands in as well.
        if (auto *item = qobject_cast<QQuickItem *>(o); item && item->isVisible())
            shown << item;
    }
    // The order of findAll is that of the object tree, not of the screen. The top left corner of
    // each item is mapped to the scene, since a plain y() is relative to the parent and could not
    // be compared across rows.
    std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return shown;
}

// The day headings on screen, top down, as they read.
QStringList headingsOn(QQuickItem *root)
{
    QStringList texts;
    // The first child item of a heading must be its text. Putting another item in front of it in
    // the QML would change what is read here.
    for (QQuickItem *heading : shownItems(root, QStringLiteral("notificationDay")))
        texts << heading->childItems().first()->property("text").toString();
    return texts;
}

// An unread row shows one dot, so this is the number of unread rows among those created on screen,
// not in the whole list.
int dotsOn(QQuickItem *root)
{
    return int(shownItems(root, QStringLiteral("notificationDot")).size());
}

} // namespace

// Each private slot is a test, and a slot ending in _data fills the table for the one it is named
// after, which then runs once per row. The tests build their own fixture on the stack, so they
// share nothing but the process-wide clock and launcher.
class TestNotificationsScreen : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test and after each row of a table, including failed ones, so a
    // clock or launcher set by one test cannot reach the next.
    void cleanup()
    {
        setClockForTesting({});
        setUrlLauncher({});
    }

    // ---- the badge of a type: the first rule that holds decides

    void kind_data()
    {
        // The words are looked for anywhere in the type: at the start in friend_request, at the
        // end in photo_like, in the middle of nothing but a longer name. Rows holding two such
        // words fix which rule comes first.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("ink");
        QTest::newRow("moderation") << "moderation" << "warning" << "amber";
        // Unlike the other words, "moderation" has to be the entire type. moderation_notice holds
        // none of the others either, so it ends with no badge.
        QTest::newRow("moderation only as the whole type") << "moderation_notice" << "" << "";
        QTest::newRow("friend request") << "friend_request" << "friends" << "emerald";
        // Holds both "friend" and "comment"; the friends badge wins. Testing for comments first
        // would turn this row indigo.
        QTest::newRow("friend before comment") << "friend_comment" << "friends" << "emerald";
        QTest::newRow("subscriber") << "new_subscriber" << "friends" << "emerald";
        QTest::newRow("reaction") << "post_reaction" << "heart" << "roseDeep";
        QTest::newRow("like") << "photo_like" << "heart" << "roseDeep";
        QTest::newRow("comment") << "post_comment" << "comment" << "indigo";
        QTest::newRow("comment before reply") << "comment_reply" << "comment" << "indigo";
        QTest::newRow("reply") << "discussion_reply" << "comment" << "indigo";
        // "mention" comes first in the text but "comment" first in the rules, and the rules
        // decide.
        QTest::newRow("comment before mention") << "mention_in_comment" << "comment" << "indigo";
        QTest::newRow("mention") << "mention" << "at" << "skyDeep";
        QTest::newRow("community") << "community_post" << "users-group" << "violetLight";
        QTest::newRow("community invite") << "community_invite" << "users-group" << "violetLight";
        QTest::newRow("invite") << "invite" << "users-group" << "violetLight";
        QTest::newRow("event") << "event_reminder" << "users-group" << "violetLight";
        // The comparison is exact in case: the lower-case post_comment above gets the comment
        // badge, this one gets none.
        QTest::newRow("case matters") << "Post_Comment" << "" << "";
        QTest::newRow("message") << "message" << "" << "";
        QTest::newRow("no type") << "" << "" << "";
    }
    void kind()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(QString, ink);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(NotificationRow::kind(type), (NotificationKind{icon, ink}));
    }

    // ---- days and times, on the calendar of the zone given

    void dayLabel_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("created"); // invalid: none
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        const char *berlin = "Europe/Berlin";
        // Half past midnight is chosen so that elapsed time and calendar disagree. 00:05 is 25
        // minutes back and 23:55 is 35 minutes back, yet the first is today and the second
        // yesterday.
        const QDateTime now = at(berlin, 2026, 7, 10, 0, 30);
        QTest::newRow("00:05 today") << QByteArray(berlin) << at(berlin, 2026, 7, 10, 0, 5) << now << "Сегодня";
        QTest::newRow("23:55 yesterday") << QByteArray(berlin) << at(berlin, 2026, 7, 9, 23, 55) << now << "Вчера";
        QTest::newRow("00:00 yesterday") << QByteArray(berlin) << at(berlin, 2026, 7, 9, 0, 0) << now << "Вчера";
        // Only 24 hours and 31 minutes before now, but two dates back, so it is no longer
        // yesterday. Dividing the elapsed time by 24 hours would give one day here.
        QTest::newRow("two days ago") << QByteArray(berlin) << at(berlin, 2026, 7, 8, 23, 59) << now
                                      << "На этой неделе";
        // The last date of this group. It means two to six dates back and not the calendar week:
        // 10 July 2026 is a Friday, and the 4th is the Saturday of the week before.
        QTest::newRow("six days ago") << QByteArray(berlin) << at(berlin, 2026, 7, 4, 0, 1) << now
                                      << "На этой неделе";
        // Two minutes earlier than the row above and already in the next group: seven dates back,
        // though just 6 days and 31 minutes have passed.
        QTest::newRow("seven days ago") << QByteArray(berlin) << at(berlin, 2026, 7, 3, 23, 59) << now << "Ранее";
        // A notification without a time goes to the oldest group.
        QTest::newRow("no time") << QByteArray(berlin) << QDateTime() << now << "Ранее";
        // A date after now, as when the service's clock runs ahead of the device, reads as today;
        // there is no heading for tomorrow.
        QTest::newRow("in the future") << QByteArray(berlin) << at(berlin, 2026, 7, 11, 9, 0) << now << "Сегодня";
        // 22:30 UTC on the 9th is 00:30 on the 10th in Berlin.
        QTest::newRow("a UTC time on the zone's calendar")
            << QByteArray(berlin) << QDateTime(QDate(2026, 7, 9), QTime(22, 30), Qt::UTC)
            << at(berlin, 2026, 7, 10, 12, 0) << "Сегодня";
        // In New York 22:30 UTC is 18:30 on the 9th, and 16:00 UTC is noon on the 10th. The
        // creation time that was today in Berlin is yesterday here.
        QTest::newRow("the same instants in New York")
            << QByteArray("America/New_York") << QDateTime(QDate(2026, 7, 9), QTime(22, 30), Qt::UTC)
            << QDateTime(QDate(2026, 7, 10), QTime(16, 0), Qt::UTC) << "Вчера";
        // 29 March 2026 has 23 hours in Berlin: its midnight is 23 hours
        // before the next, which is still a day.
        QTest::newRow("the day the clocks go forward is yesterday")
            << QByteArray(berlin) << at(berlin, 2026, 3, 29, 10, 0) << at(berlin, 2026, 3, 30, 0, 30) << "Вчера";
        // Seven dates back, although one of the days is an hour short and only 6 days and 19 hours
        // have passed. Counted in hours this would still be in the week.
        QTest::newRow("a week across the short day")
            << QByteArray(berlin) << at(berlin, 2026, 3, 23, 12, 0) << at(berlin, 2026, 3, 30, 8, 0) << "Ранее";
        // The widest span that still counts as six dates here: the first minute of the 24th seen
        // from the last minute of the 30th.
        QTest::newRow("six days across the short day")
            << QByteArray(berlin) << at(berlin, 2026, 3, 24, 0, 0) << at(berlin, 2026, 3, 30, 23, 59)
            << "На этой неделе";
        // 25 October 2026 has 25 hours in Berlin.
        QTest::newRow("the day the clocks go back is yesterday")
            << QByteArray(berlin) << at(berlin, 2026, 10, 25, 0, 10) << at(berlin, 2026, 10, 26, 0, 5) << "Вчера";
        // Almost 24 hours apart and still one date, on the day right after the 25-hour one.
        QTest::newRow("after the long day, today")
            << QByteArray(berlin) << at(berlin, 2026, 10, 26, 0, 1) << at(berlin, 2026, 10, 26, 23, 59) << "Сегодня";
        // 8 March 2026 has 23 hours in New York.
        QTest::newRow("New York's short day is yesterday")
            << QByteArray("America/New_York") << at("America/New_York", 2026, 3, 8, 12, 0)
            << at("America/New_York", 2026, 3, 9, 0, 10) << "Вчера";
        // Ten minutes apart, but both the date and the year change. Subtracting days of the month
        // or of the year would not give one day here.
        QTest::newRow("new year's eve from new year's day")
            << QByteArray(berlin) << at(berlin, 2025, 12, 31, 23, 55) << at(berlin, 2026, 1, 1, 0, 5) << "Вчера";
        // 26 December to 1 January is six dates, the 25th in the row below is seven: the limit of
        // the week holds across the year as it does in July.
        QTest::newRow("six days across the new year")
            << QByteArray(berlin) << at(berlin, 2025, 12, 26, 8, 0) << at(berlin, 2026, 1, 1, 9, 0)
            << "На этой неделе";
        QTest::newRow("a week across the new year")
            << QByteArray(berlin) << at(berlin, 2025, 12, 25, 8, 0) << at(berlin, 2026, 1, 1, 9, 0) << "Ранее";
    }
    void dayLabel()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, created);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        // The table holds plain QDateTime values, so an invalid one stands for "no time" and is
        // turned into the empty optional that dayLabel expects.
        const std::optional<QDateTime> time = created.isValid() ? std::optional(created) : std::nullopt;
        QCOMPARE(NotificationRow::dayLabel(time, now, QTimeZone(zone)), label);
    }

    // Under an hour the text counts minutes, whatever the date. From an hour on the date decides:
    // hours for the same day, the time of day for yesterday, a date for a day further back. Hours
    // and minutes are elapsed time, cut down to whole units.
    void timeText_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("created"); // invalid: none
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const char *berlin = "Europe/Berlin";
        const char *newYork = "America/New_York";
        QTest::newRow("minutes") << QByteArray(berlin) << at(berlin, 2026, 7, 10, 14, 55)
                                 << at(berlin, 2026, 7, 10, 15, 0) << "5 мин назад";
        // Twenty minutes have passed and the date has changed; below an hour the minutes win, so
        // this is not "вчера в 23:50".
        QTest::newRow("minutes across midnight") << QByteArray(berlin) << at(berlin, 2026, 7, 9, 23, 50)
                                                 << at(berlin, 2026, 7, 10, 0, 10) << "20 мин назад";
        // Three hours have passed, but the date has changed, so the text names the day and time
        // instead of "3 ч назад".
        QTest::newRow("hours across midnight") << QByteArray(berlin) << at(berlin, 2026, 7, 9, 22, 0)
                                               << at(berlin, 2026, 7, 10, 1, 0) << "вчера в 22:00";
        // 01:30 CET to 04:00 CEST is an hour and a half.
        QTest::newRow("hours over the clocks going forward")
            << QByteArray(berlin) << at(berlin, 2026, 3, 29, 1, 30) << at(berlin, 2026, 3, 29, 4, 0) << "1 ч назад";
        // 00:30 EDT to 03:00 EST is three hours and a half.
        QTest::newRow("hours over the clocks going back")
            << QByteArray(newYork) << at(newYork, 2026, 11, 1, 0, 30) << at(newYork, 2026, 11, 1, 3, 0)
            << "3 ч назад";
        // 23:30 UTC is 19:30 on the 9th in New York, and now is 10:00 on the 10th there. Both the
        // word for the day and the hour come from the zone given, not from UTC.
        QTest::newRow("the time of day in the zone")
            << QByteArray(newYork) << QDateTime(QDate(2026, 7, 9), QTime(23, 30), Qt::UTC)
            << QDateTime(QDate(2026, 7, 10), QTime(14, 0), Qt::UTC) << "вчера в 19:30";
        // The same creation time is 01:30 on the 10th in Berlin and now is 08:00 that day. Six and
        // a half hours have passed on one date, which gives six.
        QTest::newRow("the same instants in Berlin")
            << QByteArray(berlin) << QDateTime(QDate(2026, 7, 9), QTime(23, 30), Qt::UTC)
            << QDateTime(QDate(2026, 7, 10), QTime(6, 0), Qt::UTC) << "6 ч назад";
        QTest::newRow("minutes across the new year") << QByteArray(berlin) << at(berlin, 2025, 12, 31, 23, 59)
                                                     << at(berlin, 2026, 1, 1, 0, 10) << "11 мин назад";
        // Fourteen hours across the year's end: still yesterday, with no year in the text.
        QTest::newRow("yesterday across the new year") << QByteArray(berlin) << at(berlin, 2025, 12, 31, 20, 0)
                                                       << at(berlin, 2026, 1, 1, 10, 0) << "вчера в 20:00";
        // Twelve days back, so a date is shown, and the year with it because it is not the current
        // one.
        QTest::newRow("last year") << QByteArray(berlin) << at(berlin, 2025, 12, 20, 8, 0)
                                   << at(berlin, 2026, 1, 1, 10, 0) << "20 дек. 2025";
        QTest::newRow("no time") << QByteArray(berlin) << QDateTime() << at(berlin, 2026, 1, 1, 10, 0) << "";
    }
    void timeText()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, created);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        const std::optional<QDateTime> time = created.isValid() ? std::optional(created) : std::nullopt;
        QCOMPARE(NotificationRow::timeText(time, now, QTimeZone(zone)), text);
    }

    // ---- what a row shows

    void row_data()
    {
        // One notification as the service sends it, then the parts of the row made from it.
        // `richText` is markup for display; `name` and `spoken` are plain text.
        QTest::addColumn<Json>("json");
        QTest::addColumn<bool>("moderation");
        // QTest checks a value's type against its column when the table is built, so the seeds are
        // written as doubles: 0.0, not 0.
        QTest::addColumn<double>("seed");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("richText");
        QTest::addColumn<QString>("spoken");
        const Json maria{{"id", 101}, {"name", "Мария"}};
        const std::string fiveMinutesAgo = iso(kNow.addSecs(-300));
        // No "read" key means unread. The spoken text is where a screen reader learns what the dot
        // and the time show, so both are added after commas; the seed is the actor's id.
        QTest::newRow("an actor's comment, unread")
            << Json{{"id", "1"}, {"type", "post_comment"}, {"text", "прокомментировала"}, {"actor", maria},
                    {"created_at", fiveMinutesAgo}}
            << false << 101.0 << "comment" << "Мария"
            << "<span style=\"font-weight:600\">Мария</span> прокомментировала"
            << "Мария прокомментировала, 5 мин назад, не прочитано";
        // With no actor the administration stands in as the name and the row is flagged as
        // moderation, with no badge and seed 0. Being read and without a time, its spoken text has
        // nothing added.
        QTest::newRow("the moderators' notice, read")
            << Json{{"id", "2"}, {"type", "moderation"}, {"text", "Комментарий скрыт."}, {"read", true}}
            << true << 0.0 << "" << NotificationRow::administrationName
            << "<span style=\"font-weight:600\">Администрация «Virav»</span> Комментарий скрыт."
            << "Администрация «Virav» Комментарий скрыт.";
        // An actor turns the same type back into an ordinary row: moderation is false, the avatar
        // is the actor's, and the type shows as the warning badge.
        QTest::newRow("moderation by someone: their avatar with the warning")
            << Json{{"id", "3"}, {"type", "moderation"}, {"text", "скрыл запись"}, {"actor", maria}, {"read", true}}
            << false << 101.0 << "warning" << "Мария" << "<span style=\"font-weight:600\">Мария</span> скрыл запись"
            << "Мария скрыл запись";
        QTest::newRow("no actor: the text alone, placeholder 0")
            << Json{{"id", "4"}, {"type", "digest"}, {"text", "Подборка недели"}, {"read", true}}
            << false << 0.0 << "" << "" << "Подборка недели" << "Подборка недели";
        // The id still seeds the avatar, but without a name there is no bold part and no leading
        // space in either text.
        QTest::newRow("an actor without a name")
            << Json{{"id", "5"}, {"type", "like"}, {"text", "оценил"}, {"actor", {{"id", 7}}}, {"read", true}}
            << false << 7.0 << "heart" << "" << "оценил" << "оценил";
        // The rich text keeps the space that follows the name, while the spoken text is cut to the
        // bare name.
        QTest::newRow("no text") << Json{{"id", "6"}, {"type", "friend_request"}, {"actor", maria}, {"read", true}}
                                 << false << 101.0 << "friends" << "Мария"
                                 << "<span style=\"font-weight:600\">Мария</span> " << "Мария";
        // Name and text are both escaped for the rich text, quotes and ampersand included, so only
        // the row's own span is markup. The name and the spoken text stay unescaped, as they are
        // not read as markup and would otherwise show entities.
        QTest::newRow("markup of the service stays text")
            << Json{{"id", "7"}, {"type", "mention"}, {"text", "<a href=\"x\">ссылка</a> & <b>всё</b>"},
                    {"actor", {{"id", 8}, {"name", "<i>Ева</i>"}}}, {"read", true}}
            << false << 8.0 << "at" << "<i>Ева</i>"
            << "<span style=\"font-weight:600\">&lt;i&gt;Ева&lt;/i&gt;</span> &lt;a href=&quot;x&quot;&gt;ссылка&lt;/a&gt; "
               "&amp; &lt;b&gt;всё&lt;/b&gt;"
            << "<i>Ева</i> <a href=\"x\">ссылка</a> & <b>всё</b>";
    }
    void row()
    {
        QFETCH(Json, json);
        QFETCH(bool, moderation);
        QFETCH(double, seed);
        QFETCH(QString, badge);
        QFETCH(QString, name);
        QFETCH(QString, richText);
        QFETCH(QString, spoken);
        // Goes through fromJson instead of filling the struct by hand, so the defaults for missing
        // keys are tested along with the row.
        const AppNotification notification = AppNotification::fromJson(json);
        const NotificationRow row = NotificationRow::of(notification, kNow, QTimeZone("Europe/Berlin"));
        QCOMPARE(row.id, notification.id);
        QCOMPARE(row.unread, !notification.read);
        QCOMPARE(row.moderation, moderation);
        QCOMPARE(row.avatarSeed, seed);
        QCOMPARE(row.badgeIcon, badge);
        QCOMPARE(row.name, name);
        QCOMPARE(row.richText, richText);
        QCOMPARE(row.accessibleName, spoken);
        // A row has a time text exactly when the notification has a creation time, in both
        // directions.
        QCOMPARE(row.time.isEmpty(), !notification.createdAt.has_value());
    }

    // ---- the address a notification opens outside the application

    void webAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://example.ru/rules" << "https://example.ru/rules";
        // The scheme is recognised in any case, and the address is handed on as it was written.
        QTest::newRow("http, any case") << "HTTP://example.ru" << "HTTP://example.ru";
        QTest::newRow("a site without a scheme") << "example.ru/rules" << "https://example.ru/rules";
        // Blanks around the address are cut before a scheme is put in front; otherwise they would
        // end up inside it.
        QTest::newRow("www") << " www.example.ru " << "https://www.example.ru";
        // "example.ru" before the colon could pass for a scheme, since dots are allowed in one. It
        // has to be told apart from mailto: below, or the address would be left without https.
        QTest::newRow("a host with a port") << "example.ru:8080/a" << "https://example.ru:8080/a";
        // Two slashes are followed by a host and just lack the scheme. One slash, in the row
        // below, starts a path of the site and is returned unchanged.
        QTest::newRow("scheme-relative") << "//example.ru/a" << "https://example.ru/a";
        QTest::newRow("a path of the site") << "/photos/3" << "/photos/3";
        QTest::newRow("mailto") << "mailto:help@example.ru" << "mailto:help@example.ru";
        // Left as they are for the allow-list to refuse.
        QTest::newRow("javascript") << "javascript:alert(1)" << "javascript:alert(1)";
        QTest::newRow("file") << "file:///etc/passwd" << "file:///etc/passwd";
        QTest::newRow("empty") << "" << "";
    }
    void webAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, address);
        // Qualified because this slot has the same name and would hide the free function.
        QCOMPARE(pelm::webAddress(url), address);
    }

    // The limit of 640 itself belongs to the wide side. seededFilterAndMarkAll checks the narrow
    // side on the real screen, at 600.
    void showsTitle_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("shows");
        QTest::newRow("narrow") << 420.0 << false;
        QTest::newRow("just below") << 639.0 << false;
        QTest::newRow("from 640") << 640.0 << true;
        QTest::newRow("wide") << 1280.0 << true;
    }
    void showsTitle()
    {
        QFETCH(double, width);
        QFETCH(bool, shows);
        QCOMPARE(NotificationsPage::showsTitle(width), shows);
    }

    // ---- the screen model against the fake service

    // A first page that fails shows the failure in the service's words, or
    // the general ones: never what went wrong inside the client. The retry
    // loads it again.
    void firstPageFails_data()
    {
        // Two kinds of failure: those the service or the connection accounts for, each with its
        // own words, and answers with status 200 that cannot be read as a page, which all get the
        // general text.
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body"); // null: none, or `raw`
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the service's message")
            << 503 << Json{{"message", "Сервис на обслуживании."}} << QByteArray() << false
            << "Сервис на обслуживании.";
        QTest::newRow("a status without a message")
            << 500 << Json::object() << QByteArray() << false << ApiException::statusText(500);
        // Valid JSON of the wrong shape. The parser's complaint must not reach the screen, so the
        // general text is expected.
        QTest::newRow("a list instead of a page")
            << 200 << Json::array({1, 2}) << QByteArray() << false << kGenericErrorText;
        QTest::newRow("a page that is no JSON")
            << 200 << Json() << QByteArray("<html>Bad gateway</html>") << false << kGenericErrorText;
        QTest::newRow("no body") << 200 << Json() << QByteArray() << false << kGenericErrorText;
        // Nothing came back at all; this has words of its own and must not be reported as a
        // general error.
        QTest::newRow("a dropped connection")
            << 200 << Json() << QByteArray() << true << ApiException::noConnectionText;
    }
    void firstPageFails()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QByteArray, raw);
        QFETCH(bool, drop);
        QFETCH(QString, shown);
        ModelCase f(Json::array({notice("n1")}));
        // A null in the table means an answer without a body. Passing the null on would send the
        // JSON text "null", which is a different case.
        FakeResponse failure = FakeResponse::withStatus(status, body.is_null() ? std::nullopt : std::optional(body));
        failure.raw = raw;
        failure.drop = drop;
        f.answerLists(failure, failure);
        // start() gives true here as well: it waits for an answer of either kind, and the view
        // tells which it was.
        QVERIFY(f.start());
        QCOMPARE(f.page->view(), NotificationsPage::Failed);
        QCOMPARE(f.page->errorText(), shown);

        f.answerLists(FakeResponse::ok(pageOf(Json::array({notice("n1")}))), FakeResponse::ok(pageOf({})));
        // Nothing has been shown yet, so the retry goes back to Loading, and does so before
        // refresh() returns. Compare failedReloadKeepsTheList, where the rows stay in place.
        f.page->refresh();
        QCOMPARE(f.page->view(), NotificationsPage::Loading);
        QVERIFY(f.settled());
        QCOMPARE(f.page->view(), NotificationsPage::Rows);
        // The old message must go once rows are shown.
        QCOMPARE(f.page->errorText(), QString());
    }

    // Once a list has been shown, a reload that fails keeps it.
    void failedReloadKeepsTheList()
    {
        ModelCase f(Json::array({notice("n1"), notice("n2")}));
        QVERIFY(f.start());
        QCOMPARE(f.page->view(), NotificationsPage::Rows);
        f.answerLists(FakeResponse::withStatus(500, Json{{"message", "Сбой."}}), FakeResponse::ok(pageOf({})));
        f.page->refresh();
        // Waits for the end of the refresh instead of a change of view, because here the view is
        // expected not to change.
        QTRY_VERIFY(!f.page->list()->refreshing());
        QCOMPARE(f.page->view(), NotificationsPage::Rows);
        QCOMPARE(f.page->list()->count(), 2);
        // The page reports no error text while it still has rows to show, so the failure does not
        // replace the list.
        QCOMPARE(f.page->errorText(), QString());
    }

    void emptyList_data()
    {
        QTest::addColumn<bool>("unreadOnly");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("all") << false << "Уведомлений пока нет"
                             << "Здесь появятся лайки, комментарии, заявки в друзья и приглашения в сообщества.";
        QTest::newRow("unread") << true << "Непрочитанных нет" << "Все уведомления просмотрены.";
    }
    // Both lists are empty, so the differing words can come from the filter alone.
    void emptyList()
    {
        QFETCH(bool, unreadOnly);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        ModelCase f(Json::array(), Json::array());
        QVERIFY(f.start(unreadOnly));
        QCOMPARE(f.page->view(), NotificationsPage::Empty);
        QCOMPARE(f.page->emptyTitle(), title);
        QCOMPARE(f.page->emptySubtitle(), subtitle);
    }

    // The filter watches the other list: loaded once, shown again without
    // asking, and asked afresh after a read mark in the list of all: once
    // it is shown again, not while the list of all is.
    void filterSwitchesLists()
    {
        // The lists differ in length, two rows against one, so the row count shows which of them
        // is being displayed.
        ModelCase f(Json::array({notice("n1"), notice("n2", {{"read", true}})}), Json::array({notice("n1")}));
        QVERIFY(f.start());
        QCOMPARE(f.page->list()->count(), 2);
        QCOMPARE(f.page->rows()->rowCount(), 2);

        // The signal must come from within setUnreadOnly(): it is checked with no turn of the
        // event loop in between, as bindings in QML depend on it.
        QSignalSpy changed(f.page.get(), &NotificationsPage::changed);
        f.page->setUnreadOnly(true);
        QVERIFY(!changed.isEmpty());
        QVERIFY(f.settled());
        QCOMPARE(f.asked(true), 1);
        QCOMPARE(f.page->rows()->rowCount(), 1);
        // The page shows the very model the container holds for the filter value, not a copy,
        // which is how a loaded list survives a switch.
        QCOMPARE(f.page->list(), f.container().acquire(notificationsProvider, true)->model());

        // The counts are compared straight after each switch, without waiting: both lists are
        // already in memory, and the two totals below show that neither was asked for again.
        f.page->setUnreadOnly(false);
        QCOMPARE(f.page->rows()->rowCount(), 2);
        f.page->setUnreadOnly(true);
        QCOMPARE(f.page->rows()->rowCount(), 1);
        QCOMPARE(f.asked(false), 1);
        QCOMPARE(f.asked(true), 1);

        f.page->setUnreadOnly(false);
        // Marks n1 read in the list of all, which leaves the hidden unread list out of date.
        f.page->open(QStringLiteral("n1"));
        QTRY_COMPARE(f.service.count("POST", "/notifications/n1/read"), 1);
        // Gives an unwanted request time to appear, so that the unchanged count below means
        // something. Reloading a list nobody is looking at would fail here.
        QTest::qWait(100);
        QCOMPARE(f.asked(true), 1);
        f.page->setUnreadOnly(true);
        QTRY_COMPARE(f.asked(true), 2);
        // The list shown stays until page 1 is back.
        QCOMPARE(f.page->view(), NotificationsPage::Rows);
        QVERIFY(f.settled());
        // The one reload has brought the list up to date, so leaving and returning once more must
        // not ask a third time.
        f.page->setUnreadOnly(false);
        f.page->setUnreadOnly(true);
        QTest::qWait(100);
        QCOMPARE(f.asked(true), 2);
    }

    // Before the first page has come there is nothing to mark read: the
    // link is off, and a press sends nothing and claims nothing.
    void markAllReadWaitsForTheFirstPage()
    {
        ModelCase f(Json::array({notice("n1")}));
        // The delay of 300 ms holds the screen in Loading long enough to check the link and press
        // it.
        FakeResponse slow = FakeResponse::ok(pageOf(Json::array({notice("n1")})));
        slow.delayMs = 300;
        f.answerLists(slow, slow);
        f.service.on("POST", "/notifications/read", FakeResponse::withStatus(204));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("NotificationsScreen.qml")));
        auto *page = qobject_cast<NotificationsPage *>(f.find("notificationsPage"));
        QVERIFY(page);
        QCOMPARE(page->view(), NotificationsPage::Loading);
        QVERIFY(!page->canMarkAllRead());
        QCOMPARE(f.prop("notificationsMarkAll", "enabled").toBool(), false);
        QObject link;
        page->markAllRead(&link);
        // Well within the 300 ms delay, so the page is still loading when the requests and toasts
        // are checked.
        QTest::qWait(50);
        QCOMPARE(f.service.count("POST", "/notifications/read"), 0);
        QCOMPARE(f.lastToast(), QString());

        QTRY_COMPARE(page->view(), NotificationsPage::Rows);
        QVERIFY(page->canMarkAllRead());
        QCOMPARE(f.prop("notificationsMarkAll", "enabled").toBool(), true);
        // The same call as above, now with a page loaded: this time it sends one request and
        // reports success.
        page->markAllRead(&link);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Все уведомления прочитаны"));
        QCOMPARE(f.service.count("POST", "/notifications/read"), 1);
    }

    void markAllRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("read");
        // Success is a 204, which has no body to parse.
        QTest::newRow("done") << 204 << Json() << "Все уведомления прочитаны" << true;
        QTest::newRow("refused") << 500 << Json{{"message", "Не получилось отметить."}} << "Не получилось отметить."
                                 << false;
        QTest::newRow("refused without words") << 422 << Json{{"message", ""}} << kGenericErrorText << false;
    }
    void markAllRead()
    {
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, toast);
        QFETCH(bool, read);
        // n3 is read from the start. After a refusal n1 and n2 go back to unread, and n3 must not
        // go with them.
        ModelCase f(Json::array({notice("n1"), notice("n2"), notice("n3", {{"read", true}})}));
        f.service.on("POST", "/notifications/read",
                     FakeResponse::withStatus(status, body.is_null() ? std::nullopt : std::optional(body)));
        QVERIFY(f.start());
        // Set by hand to match the two unread rows; the page is expected to bring it to 0 by
        // itself.
        f.badges().setNotifications(2);
        QObject link;
        f.page->markAllRead(&link);
        // Shown read at once, whatever the answer.
        QVERIFY(!f.row(0).unread && !f.row(1).unread);
        QCOMPARE(f.badges().notifications(), 0);
        // The toast marks the moment the answer has been dealt with. The checks that follow need
        // that point, since before it the rows show read in the refused cases too.
        QTRY_COMPARE(f.lastToast(), toast);
        QCOMPARE(f.row(0).unread, !read);
        QCOMPARE(f.row(1).unread, !read);
        QVERIFY(!f.row(2).unread);
    }

    // A tapped row is marked read at once (the badge too), then opens what
    // it points at: a screen above this one, the friends branch, or the
    // browser for an address outside, which only an allowed scheme reaches.
    void openingARow_data()
    {
        QTest::addColumn<Json>("json");
        QTest::addColumn<QString>("move");     // empty: none
        QTest::addColumn<QString>("launched"); // empty: nothing
        QTest::addColumn<QString>("snack");    // empty: none
        // The address is put both in the target and at the top level of the notification.
        const auto url = [](const char *address) {
            return Json{{"target", {{"type", "url"}, {"url", address}}}, {"url", address}};
        };
        // The target comes from notice(): post 114. A recorded move is its kind followed by the
        // path.
        QTest::newRow("a post") << notice("n1") << "push /posts/114" << "" << "";
        QTest::newRow("a read post: no mark") << notice("n1", {{"read", true}}) << "push /posts/114" << "" << "";
        // "go" and not "push": this switches to another branch and does not stack a screen on the
        // current one.
        QTest::newRow("friend requests")
            << notice("n1", {{"target", {{"type", "friend_requests"}}}}) << "go /friends" << "" << "";
        QTest::newRow("an outside address") << notice("n1", url("https://example.ru/digest")) << ""
                                            << "https://example.ru/digest" << "";
        QTest::newRow("a site without a scheme")
            << notice("n1", url("example.ru/rules")) << "" << "https://example.ru/rules" << "";
        // The address is of the site itself, so it opens a screen of the application, with @kate
        // mapped to /users/kate, and no browser is involved.
        QTest::newRow("a page of the site without a scheme")
            << notice("n1", url("example.ru/@kate")) << "push /users/kate" << "" << "";
        QTest::newRow("javascript is refused")
            << notice("n1", url("javascript:alert(1)")) << "" << "" << "Не удалось открыть javascript:alert(1)";
        QTest::newRow("a file is refused")
            << notice("n1", url("file:///etc/passwd")) << "" << "" << "Не удалось открыть file:///etc/passwd";
        // A user target without an id leads nowhere. The row is still marked read, with its one
        // request, and no message appears.
        QTest::newRow("nowhere to go") << notice("n1", {{"target", {{"type", "user"}}}}) << "" << "" << "";
    }
    void openingARow()
    {
        QFETCH(Json, json);
        QFETCH(QString, move);
        QFETCH(QString, launched);
        QFETCH(QString, snack);
        // A missing key counts as unread, matching what fromJson does with it.
        const bool unread = !json.value("read", false);
        ModelCase f(Json::array({json}));
        QVERIFY(f.start());
        f.badges().setNotifications(5);
        // Attached before open(), as the row is redrawn within that call.
        QSignalSpy rowChanged(f.page->rows(), &QAbstractItemModel::dataChanged);
        f.page->open(QStringLiteral("n1"));
        // At once: the row shows read and the badge is one lower.
        QVERIFY(!f.row(0).unread);
        QCOMPARE(f.badges().notifications(), unread ? 4 : 5);
        const bool rowRedrawn = std::any_of(rowChanged.cbegin(), rowChanged.cend(), [](const QList<QVariant> &change) {
            // The third argument of dataChanged is the list of changed roles. Other roles may be
            // announced as well; a delegate redraws its row only if RowRole is among them.
            return change.at(2).value<QList<int>>().contains(NotificationRowsModel::RowRole);
        });
        // Opening a notification that was already read must leave the row alone, just as it sends
        // no mark and leaves the badge at 5.
        QCOMPARE(rowRedrawn, unread);
        QTRY_COMPARE(f.service.count("POST", "/notifications/n1/read"), unread ? 1 : 0);
        // Joined into one string so that a second move fails too: it would read as "push
        // /posts/114|push /posts/114".
        QTRY_COMPARE(f.moves.moves.join(QLatin1Char('|')), move);
        QTRY_COMPARE(f.launched.join(QLatin1Char('|')), launched);
        QTRY_COMPARE(f.snack(), snack);
        // Once, and nothing more.
        QTest::qWait(100);
        QCOMPARE(f.moves.moves.join(QLatin1Char('|')), move);
        QCOMPARE(f.launched.join(QLatin1Char('|')), launched);
        QVERIFY(!f.row(0).unread);
    }

    // The target opens only while the screen is there: one closed before
    // the mark was answered goes nowhere.
    void screenGoneBeforeTheMarkIsAnswered()
    {
        ModelCase f(Json::array({notice("n1")}));
        // A delay of 200 ms leaves a gap between sending the mark and its answer, in which the
        // page is destroyed.
        FakeResponse slow = FakeResponse::ok(Json{{"unread_count", 0}});
        slow.delayMs = 200;
        f.service.on("POST", "/notifications/:id/read", slow);
        QVERIFY(f.start());
        f.page->open(QStringLiteral("n1"));
        f.page.reset();
        // The request goes out even though the page that asked for it is gone.
        QTRY_COMPARE(f.service.count("POST", "/notifications/n1/read"), 1);
        // Twice the delay, so the answer has arrived by the time the moves are checked.
        QTest::qWait(400);
        QVERIFY(f.moves.moves.isEmpty());
        // The mark itself stands.
        QVERIFY(f.container().acquire(notificationsProvider, false)->items().first().read);
    }

    // ---- the screen

    // Rows of today, yesterday and today again get three headings.
    void headingWheneverTheDayChanges()
    {
        const QDateTime yesterday = kNow.addDays(-1);
        // The order is the service's and is not sorted by time: n3, a minute old, comes after
        // yesterday's n2. A heading depends on the row before it, so today's is repeated.
        ModelCase f(Json::array({notice("n1"), notice("n2", {{"created_at", iso(yesterday)}}),
                                 notice("n3", {{"created_at", iso(kNow.addSecs(-60))}})}));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("NotificationsScreen.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("notification:n3")));
        QCOMPARE(headingsOn(f.screen), (QStringList{"Сегодня", "Вчера", "Сегодня"}));
    }

    // The headings move when a new day begins: today's rows become
    // yesterday's while the screen stays open.
    void headingsMoveAtMidnight()
    {
        // Half a second before midnight. The clock stands still until the
        // screen is up and checked, however long a slow run takes to get
        // there, and goes on from then.
        const QDateTime evening(QDate(2026, 7, 10), QTime(23, 59, 59, 500));
        // Shared between the test and the clock below. It is invalid until start() is called,
        // which is what the clock uses to tell standing still from running.
        auto clock = std::make_shared<QElapsedTimer>();
        // n1 is from an hour before midnight and n2 from the day before, so both headings change
        // when the date does. The fixture must exist before the clock is set, because its
        // constructor puts kNow in place.
        ModelCase f(Json::array({notice("n1", {{"created_at", iso(evening.addSecs(-3600))}}),
                                 notice("n2", {{"created_at", iso(evening.addDays(-1))}})}));
        setClockForTesting([evening, clock] { return clock->isValid() ? evening.addMSecs(clock->elapsed()) : evening; });
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("NotificationsScreen.qml")));
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("notification:n2")));
        QCOMPARE(headingsOn(f.screen), (QStringList{"Сегодня", "Вчера"}));
        // From here the clock is half a second short of midnight and runs in real time.
        clock->start();
        // No reload and no input in between: the screen has to notice the new day itself.
        // Yesterday's row is now two dates back and moves on to "На этой неделе"; 3 seconds leave
        // ample room for the half second.
        QTRY_COMPARE_WITH_TIMEOUT(headingsOn(f.screen), (QStringList{"Вчера", "На этой неделе"}), 3000);
    }

    // The states stand in the card, the failure without it.
    void statesOnScreen()
    {
        ModelCase f(Json::array());
        // A bare array is not a page, so the first load fails with status 200 and shows the
        // general text.
        f.answerLists(FakeResponse::ok(Json::array()), FakeResponse::ok(pageOf({})));
        QVERIFY(f.signIn());
        QVERIFY(f.open(QStringLiteral("NotificationsScreen.qml")));
        QTRY_VERIFY(f.shown("notificationsError"));
        QVERIFY(!f.shown("notificationsCard"));
        QCOMPARE(f.prop("notificationsError", "message").toString(), kGenericErrorText);

        // The new answers are in place before the click, as the retry asks at once.
        f.answerLists(FakeResponse::ok(pageOf({})), FakeResponse::ok(pageOf({})));
        f.click("retryButton");
        QTRY_VERIFY(f.shown("notificationsEmpty"));
        QVERIFY(f.shown("notificationsCard"));
        QVERIFY(!f.shown("notificationsError"));
        QCOMPARE(f.prop("notificationsEmpty", "title").toString(), QStringLiteral("Уведомлений пока нет"));
        QCOMPARE(f.prop("notificationsEmpty", "icon").toString(), QStringLiteral("bell"));
    }

    // The seeded page 1 (today's twelve and three of yesterday's) under two
    // headings, a dot on each unread row; the end of the list loads page 2.
    void seededList()
    {
        SeededScreen f;
        // Tall enough for all fifteen rows to be created; at the usual 800 the dots and headings
        // further down could be missing from the counts.
        QVERIFY(f.openScreen(1280, 2400));
        QTRY_COMPARE(f.model()->list()->count(), 15);
        QTRY_COMPARE(headingsOn(f.screen), (QStringList{"Сегодня", "Вчера"}));
        // Ten of the eleven unread notifications are on the first page; the other one is on page
        // 2.
        QCOMPARE(dotsOn(f.screen), 10);
        QVERIFY(f.shown("notificationsCardTitle"));

        // Window and screen are both set to the smaller size, since the list has to become shorter
        // than its rows before there is anything to scroll.
        f.harness->window().resize(1280, 800);
        f.screen->setSize(QSizeF(1280, 800));
        // The new layout takes a moment. Scrolling to the end before the content is taller than
        // the list would move nothing.
        QTRY_VERIFY(f.list()->property("contentHeight").toReal() > f.list()->height());
        QMetaObject::invokeMethod(f.list(), "positionViewAtEnd");
        QTRY_COMPARE(f.model()->list()->count(), 24);
        QVERIFY(f.model()->list()->atEnd());
        // One request for each page: 15 rows and then 9. The end reached must not ask for a third.
        QCOMPARE(f.service.count("GET", "/notifications"), 2);
    }

    // The pill shows the unread ones; "Прочитать все" reads them all.
    void seededFilterAndMarkAll()
    {
        SeededScreen f;
        // Below the 640 limit of showsTitle(), so the title is absent, and tall enough for all
        // eleven unread rows to have their dots counted.
        QVERIFY(f.openScreen(600, 2400));
        QVERIFY(!f.shown("notificationsCardTitle"));
        f.click("notificationsUnreadTab");
        QTRY_COMPARE(f.prop("notificationsUnreadTab", "selected").toBool(), true);
        // Eleven fit on one page of fifteen, so no scrolling is needed to have them all.
        QTRY_COMPARE(f.model()->list()->count(), 11);
        QTRY_COMPARE(dotsOn(f.screen), 11);

        f.click("notificationsMarkAll");
        QTRY_COMPARE(dotsOn(f.screen), 0);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Все уведомления прочитаны"));
        QCOMPARE(f.container().read(unreadCountsProvider).notifications(), 0);
        QTRY_COMPARE(f.service.count("POST", "/notifications/read"), 1);
    }

    // A tap on the first row (a friend request): marked read, then the
    // friends branch.
    void seededTap()
    {
        SeededScreen f;
        QVERIFY(f.openScreen());
        // The id is taken from the model, so the test does not depend on how the seed numbers its
        // notifications.
        const QString first = f.model()->list()->data(f.model()->list()->index(0), PagedListModel::ItemRole)
                                  .value<AppNotification>()
                                  .id;
        QQuickItem *row = findVisibleItem(f.screen, QStringLiteral("notification:") + first);
        QVERIFY(row);
        QCOMPARE(row->property("label").toString().endsWith(QStringLiteral("не прочитано")), true);
        f.tap(row);
        // The move comes after the mark has been answered, so the request can be counted below
        // without waiting.
        QTRY_COMPARE(f.moves.last(), QStringLiteral("go /friends"));
        QCOMPARE(f.service.count("POST", "/notifications/" + first + "/read"), 1);
        // The same row item is read again: its label has to change in place, not through a new
        // list.
        QTRY_VERIFY(!row->property("label").toString().endsWith(QStringLiteral("не прочитано")));
    }

    // Tab reaches the pill, the link and the rows; Enter opens a row.
    void keyboard()
    {
        SeededScreen f;
        QVERIFY(f.openScreen());
        QTRY_VERIFY(findVisibleItem(f.screen, QStringLiteral("notificationsMarkAll")));
        // Starts from the pill, so that three presses of Tab should reach the link and then the
        // first two rows.
        findItem(f.screen, QStringLiteral("notificationsUnreadTab"))->forceActiveFocus();
        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&f.harness->window(), Qt::Key_Tab);
            QQuickItem *focused = f.harness->window().activeFocusItem();
            // Focus may sit on an unnamed item inside a control. Climbing to the nearest named
            // parent gives the control itself, or an empty name if there is none.
            while (focused && focused->objectName().isEmpty())
                focused = focused->parentItem();
            reached << (focused ? focused->objectName() : QString());
        }
        QVERIFY2(reached.at(0) == QLatin1String("notificationsMarkAll")
                     && reached.at(1).startsWith(QLatin1String("notification:"))
                     && reached.at(2).startsWith(QLatin1String("notification:")) && reached.at(1) != reached.at(2),
                 qPrintable(reached.join(',')));
        // Focus is on the second row now. The first is a friend request and would give "go
        // /friends", so a move starting with "push /posts/" shows that Enter opened the focused
        // row.
        QTest::keyClick(&f.harness->window(), Qt::Key_Return);
        QTRY_VERIFY(!f.moves.moves.isEmpty());
        QVERIFY2(f.moves.last().startsWith(QLatin1String("push /posts/")), qPrintable(f.moves.last()));
    }
};

// Creates the application object and runs the slots. The class is declared in a .cpp file, so its
// moc output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(TestNotificationsScreen)
#include "tst_notifications_screen.moc"
