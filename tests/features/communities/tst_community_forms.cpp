// The community, discussion and event forms over a signed-in session and the
// fake service: what each sends (a new record whole, an edit only what
// changed), where a refusal shows (under its field, else above the form, a
// key no field shows included), the checks of the forms' own, filling an
// edit form once, the pictures of a community (a new one's avatar still
// being fitted when "Создать" is pressed), its dissolution, and where the
// date and time sheet opens for an event and what its answer sets.
#include "core/models/community.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/application/discussion_controller.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/application/events_list_controller.h"
#include "features/communities/presentation/community_form_page.h"
#include "features/communities/presentation/discussion_form_page.h"
#include "features/communities/presentation/event_form_page.h"
#include "features/communities/presentation/forms/community_form_picture.h"
#include "support/screen_fixture.h"

#include <QImage>
#include <QImageReader>
#include <QQuickItem>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <ctime>
#include <memory>

using namespace pelm;
using namespace pelm::testing;

namespace {

// Keeps every thread of the global pool busy until released, so that work
// handed to it meanwhile waits: a picture is still being fitted when the
// form is sent, however soon the machine finds its file gone.
class HeldPool {
public:
    // The semaphore starts with no permits, so a task that acquires it blocks until release(). The
    // thread count is read once here, and the same number of permits is given back later. A change
    // of the pool's size in between would not be followed.
    HeldPool() : m_gate(std::make_shared<QSemaphore>()), m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // One blocking task is queued per thread of the pool, which leaves no thread free for work
        // started afterwards. The lambda copies the shared pointer rather than capturing this, so
        // a task still waking up does not depend on the HeldPool being alive.
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([gate = m_gate] { gate->acquire(); });
    }
    // A failed QVERIFY returns from the test early, before its own release(). Without this call
    // the pool's threads would stay blocked, and the tests after it, as well as the pool's
    // shutdown, would hang on them.
    ~HeldPool() { release(); }
    // A copy would hold the same gate and its own thread count, and would release the permits a
    // second time.
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    // May be called more than once. The first call wakes the blocked tasks, and the later one from
    // the destructor finds zero threads and releases nothing.
    void release()
    {
        m_gate->release(m_threads);
        m_threads = 0;
    }

private:
    // Shared with the blocking tasks, because a task may still be inside acquire() on another
    // thread when this object is destroyed.
    std::shared_ptr<QSemaphore> m_gate;
    // Permits still owed to the blocked tasks; zero once they have been released.
    int m_threads;
};

const Json viewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// A JSON object with `extra`'s keys put over `base`; a null in `extra`
// drops the key.
Json merged(Json base, const Json &extra)
{
    // The merge is shallow: a nested object is replaced whole, not merged. Passing {"can",
    // {{"update", true}}} over the community below therefore also takes away its right to delete,
    // which one of the screen tests relies on.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.value().is_null())
            base.erase(it.key());
        else
            base[it.key()] = it.value();
    }
    return base;
}

// A stored community as the service answers it. Its privacy and post policy differ from what a
// form shows when the service names neither ("open" and "everyone"), so a test can tell a value
// that was loaded from one that was defaulted.
Json communityJson(const Json &extra = Json::object())
{
    return merged(Json{{"id", 4},
                       {"name", "Клуб прогулок"},
                       {"slug", "club"},
                       {"description", "Гуляем по субботам"},
                       {"privacy", "closed"},
                       {"post_policy", "staff"},
                       {"can", {{"update", true}, {"delete", true}}}},
                  extra);
}

// The id is a parameter because the tests check it again in the address the form leads to and in
// the list it joins. Anything else is overridden through extra.
Json discussionJson(qint64 id, const Json &extra = Json::object())
{
    return merged(Json{{"id", id}, {"title", "Куда пойдём?"}, {"body", "Предлагайте маршруты"}, {"replies_count", 0}},
                  extra);
}

// Both moments are in UTC, while the form holds local time, so a test that compares them has to
// convert first. The event has an end, which the tests of clearing it need.
Json eventJson(qint64 id, const Json &extra = Json::object())
{
    return merged(Json{{"id", id},
                       {"title", "Прогулка по саду"},
                       {"description", "Неспешно"},
                       {"location", "Метро"},
                       {"starts_at", "2031-05-10T15:00:00Z"},
                       {"ends_at", "2031-05-10T18:00:00Z"}},
                  extra);
}

// The envelope a single record is answered in. Tests of broken answers skip this helper and put a
// number, a string or null under "data".
Json data(const Json &record)
{
    return Json{{"data", record}};
}

// A list answer that is its own last page, so a list filled from it has no further page to ask
// for. The total stays at 1 whatever is passed in, and the callers here pass a single item.
Json pageOf(const Json &items)
{
    return Json{{"data", items}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 15}, {"total", 1}}}};
}

// With null errors the "errors" key is left out altogether, which makes a rejection that names no
// field. The message is sent in either case, so a test can also show that it is not displayed when
// the errors themselves are.
FakeResponse refusal(int status, const Json &errors = Json(), const char *message = "Проверьте поля.")
{
    Json body{{"message", message}};
    if (!errors.is_null())
        body["errors"] = errors;
    return FakeResponse::withStatus(status, body);
}

// The text fields of a multipart form as "key=value", in the order sent.
QStringList textFields(const LoggedRequest &request)
{
    // A part counts as a file when it has a file name, and such parts are skipped. The order is
    // kept because the tests compare the whole list, so a field too many, one missing or one out
    // of place fails the comparison.
    QStringList out;
    for (const MultipartPart &part : request.parts) {
        if (part.fileName.isEmpty())
            out << part.name + QLatin1Char('=') + QString::fromUtf8(part.data);
    }
    return out;
}

// Reduces the entries of a picture sheet to their keys in the order offered. An entry without a
// key gives an empty string, so it still shows up in a comparison.
QStringList keysOf(const QVariantList &entries)
{
    QStringList out;
    for (const QVariant &entry : entries)
        out << entry.toMap().value(QStringLiteral("key")).toString();
    return out;
}

// The body as compact text, or an empty string when the request carried no JSON. Comparing text
// makes the order of the keys count, and tells a key sent as null or "" from one that was left
// out.
QString jsonOf(const LoggedRequest &request)
{
    return request.json ? QString::fromStdString(request.json->dump()) : QString();
}

// A signed-in user's environment for one test. A test first registers the service's answers, then
// calls signIn() and only then makes a page, since a page given a record to edit starts loading at
// once.
struct FormFixture : ScreenFixture {
    // Bound to the recorder the base fixture hands out, so it can be initialised here because
    // bases are constructed before members.
    RecordingNavigator &moves = recordMoves();
    // Holds the test's picture files and is deleted with the fixture, so nothing stays on disk
    // between tests. A path in it that was not written to serves as a file that is gone.
    QTemporaryDir files;

    FormFixture() : ScreenFixture(viewer)
    {
        // The form is open over the page it came from.
        moves.depth = 2;
        // The probe is set for the whole process, not for a page. Answering "no camera" makes the
        // entries of the picture sheet the same on a laptop with a camera and on a build machine
        // without one.
        setCommunityFormCameraProbe([] { return false; });
    }
    // Takes the probe away again, so that the answer set by one test does not reach the next one.
    ~FormFixture() { setCommunityFormCameraProbe({}); }

    // Makes a page without its QML screen. The properties are set before start(), so the slug and
    // the record's id are in place when the page decides whether it has something to load. The
    // names must match the page's properties, and the caller owns the page.
    template<class Page>
    std::unique_ptr<Page> page(const QVariantMap &properties = {})
    {
        auto made = std::make_unique<Page>();
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            made->setProperty(it.key().toUtf8().constData(), it.value());
        made->start();
        return made;
    }

    // A picture file as a gallery would hand it over.
    QUrl picture(const QString &name, int width = 40)
    {
        // The colour is partly transparent, so the source has an alpha channel that a JPEG cannot
        // keep. The file's format follows the suffix of the name. A width of 3000 gives a picture
        // that has to be scaled down.
        QImage image(width, 30, QImage::Format_ARGB32);
        image.fill(QColor(40, 120, 200, 200));
        const QString path = files.filePath(name);
        image.save(path);
        return QUrl::fromLocalFile(path);
    }
};

// Each form filled so that it passes its own checks, ready to send.
std::unique_ptr<CommunityFormBase> readyForm(FormFixture &f, const QString &form)
{
    // Pages of different classes come back through their common base, so one test body can drive
    // them all. The name of the form is matched exactly, and anything that is not matched here
    // becomes an event.
    if (form == QLatin1String("community")) {
        auto page = f.page<CommunityFormPage>();
        page->setName(QStringLiteral("Клуб"));
        return page;
    }
    if (form == QLatin1String("community edit")) {
        auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        // An edit form has to be loaded before it is typed into, as loading is what fills its
        // fields. The QVERIFY macros return without a value and cannot be used in this function,
        // so a timeout is reported as a null pointer that the caller checks.
        if (!QTest::qWaitFor([&] { return page->state() == PageState::ready; }))
            return nullptr;
        // Differs from the stored name on purpose. An edit with no change closes without a
        // request, and there would be no refusal to show.
        page->setName(QStringLiteral("Новое имя"));
        return page;
    }
    if (form == QLatin1String("discussion")) {
        auto page = f.page<DiscussionFormPage>({{"slug", "club"}});
        page->setTitle(QStringLiteral("Вопрос"));
        return page;
    }
    // An event needs a start besides its title, since saving without one is refused by the form
    // itself and does not reach the service.
    auto page = f.page<EventFormPage>({{"slug", "club"}});
    page->setTitle(QStringLiteral("Встреча"));
    page->setStartTime(QDateTime(QDate(2031, 5, 10), QTime(18, 0)));
    return page;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row. Fixtures are made inside the tests, so the requests, moves and toasts counted in a row are
// that row's own.
class TestCommunityForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    // Community form -------------------------------------------------------

    void newCommunityGoesWithItsAvatar()
    {
        // Follows a new community from an empty form to its page. The service answers with the
        // slug "klub", which was not typed anywhere, so the final address can only come from the
        // answer.
        FormFixture f;
        f.service.on("POST", "/communities", FakeResponse::withStatus(201, data(communityJson({{"slug", "klub"}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>();
        QCOMPARE(page->headerTitle(), QStringLiteral("Новое сообщество"));
        QCOMPARE(page->avatarName(), QStringLiteral("?"));
        // With neither a stored nor a picked avatar there is nothing to remove, so the entry is
        // missing until a picture has been taken.
        QVERIFY(!keysOf(page->mediaEntries("avatar")).contains("remove"));

        page->setName(QStringLiteral("  Клуб  "));
        // The avatar's name follows the text exactly as typed, spaces included. Trimming happens
        // when the form is sent, as the expected "name=Клуб" below shows.
        QCOMPARE(page->avatarName(), QStringLiteral("  Клуб  "));
        page->setDescription(QStringLiteral(" Гуляем "));
        page->setPrivacy(QStringLiteral("private"));
        // Nothing chosen keeps the default.
        page->setPostPolicy(QVariant());
        // Fitting runs in the background, so the file is waited for. The result is a new JPEG that
        // keeps the base name of the source: me.png becomes me.jpg.
        page->takePicture(QStringLiteral("avatar"), f.picture(QStringLiteral("me.png")));
        QTRY_VERIFY(page->avatarFile().has_value());
        QVERIFY(!page->mediaBusy());
        QCOMPARE(page->avatarFile()->filename, QStringLiteral("me.jpg"));
        QCOMPARE(QImageReader(page->avatarFile()->path).format(), QByteArray("jpeg"));
        // The preview shows the fitted file, the same one that will be uploaded, and not the
        // picture that was picked.
        QCOMPARE(page->pickedAvatar(), QUrl::fromLocalFile(page->avatarFile()->path));
        QVERIFY(keysOf(page->mediaEntries("avatar")).contains("remove"));
        // Nothing went up yet: the avatar waits for the form.
        QCOMPARE(f.service.count("POST", "/communities"), 0);

        page->save();
        // The form is saving as soon as save() returns, before the event loop runs. This is what
        // keeps a second press from being taken as a fresh one while the request is on its way.
        QVERIFY(page->saving());
        QTRY_VERIFY(!page->saving());
        const auto sent = f.service.last("POST", "/communities");
        QVERIFY(sent);
        // The text is trimmed, and the policy is the default "everyone" because an invalid
        // QVariant did not replace it. The avatar is not in this list, since textFields skips file
        // parts, and is checked on its own as the last part.
        QCOMPARE(textFields(*sent), (QStringList{"name=Клуб", "description=Гуляем", "privacy=private",
                                                 "post_policy=everyone"}));
        QCOMPARE(sent->parts.last().name, QStringLiteral("avatar"));
        QCOMPARE(sent->parts.last().fileName, QStringLiteral("me.jpg"));
        QCOMPARE(f.lastToast(), QStringLiteral("Сообщество создано"));
        // The form is popped before the new page is pushed, so going back from the community leads
        // to the page the form was opened from and not to a form already sent.
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /communities/klub"}));
    }

    // "Создать" pressed while the picked avatar is still being fitted shows
    // the form saving and sends once the avatar is ready; a picture that
    // cannot be read sends nothing, and the form is free again.
    void createWaitsForTheAvatarBeingFitted_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("a picture") << true;
        QTest::newRow("a file that is gone") << false;
    }

    // The order is what matters here: the pool is held, the picture is taken, the form is saved,
    // and only then may the fitting run. Released any earlier, the avatar could be ready before
    // save() and the waiting would go untested.
    void createWaitsForTheAvatarBeingFitted()
    {
        QFETCH(bool, readable);
        FormFixture f;
        f.service.on("POST", "/communities", FakeResponse::withStatus(201, data(communityJson({{"slug", "klub"}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>();
        page->setName(QStringLiteral("Клуб"));
        // The missing file has a path in the test's own directory that was not written to, so the
        // address is a valid local one and the failure comes from reading it.
        const QUrl picture = readable ? f.picture(QStringLiteral("big.png"), 3000)
                                      : QUrl::fromLocalFile(f.files.filePath("gone.png"));
        // Declared after the fixture and the page, so it is destroyed before them. If a check
        // fails below, the threads are let go while the page that started the fitting still
        // exists.
        HeldPool pool;
        page->takePicture(QStringLiteral("avatar"), picture);
        // Busy even for the file that is gone, because nobody has looked at it yet: the reading
        // waits in the held pool.
        QVERIFY(page->mediaBusy());
        page->save();
        QVERIFY(page->saving());
        QVERIFY(page->busy());
        pool.release();
        QTRY_VERIFY(!page->saving());
        QTRY_VERIFY(!page->mediaBusy());
        // The failed fitting ends the save as well. Nothing is sent without the avatar the user
        // had asked for, and the cause is told in a toast.
        if (!readable) {
            QCOMPARE(f.lastToast(), CommunityFormPage::pickerFailedText);
            QCOMPARE(f.service.count("POST", "/communities"), 0);
            return;
        }
        const auto sent = f.service.last("POST", "/communities");
        QVERIFY(sent);
        QCOMPARE(sent->parts.last().name, QStringLiteral("avatar"));
        QCOMPARE(sent->parts.last().fileName, QStringLiteral("big.jpg"));
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /communities/klub"}));
    }

    // A picked avatar lives in the form alone until it is sent, so removing it needs no request
    // and takes effect before chooseMedia returns, unlike the removal of a stored picture.
    void pickedAvatarCanBeDropped()
    {
        FormFixture f;
        f.service.on("POST", "/communities", FakeResponse::withStatus(201, data(communityJson())));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>();
        page->setName(QStringLiteral("Клуб"));
        page->takePicture(QStringLiteral("avatar"), f.picture(QStringLiteral("me.png")));
        QTRY_VERIFY(page->avatarFile().has_value());
        page->chooseMedia(QStringLiteral("avatar"), QStringLiteral("remove"));
        QVERIFY(!page->avatarFile());
        QVERIFY(page->pickedAvatar().isEmpty());
        // A new community has no cover to take.
        page->takePicture(QStringLiteral("cover"), f.picture(QStringLiteral("wide.png")));
        // Gives a fitting that should not have been started the time to finish, since it would
        // show up in avatarFile() later and not at once.
        QTest::qWait(50);
        QVERIFY(!page->avatarFile());
        page->save();
        QTRY_VERIFY(!page->saving());
        // Held here: a loop over a member of the returned copy would outlive it.
        const std::optional<LoggedRequest> sent = f.service.last("POST", "/communities");
        QVERIFY(sent);
        for (const MultipartPart &part : sent->parts)
            QVERIFY2(part.fileName.isEmpty(), qPrintable(part.name));
    }

    // Columns are the community as stored, what the user then sets, and the text fields expected
    // in the request. An empty list means that no request is expected at all. An edit goes out as
    // a multipart POST whose first field, _method=PATCH, states the real method.
    void editSendsOnlyWhatChanged_data()
    {
        QTest::addColumn<Json>("stored");
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QStringList>("sent");
        const Json plain = communityJson();
        QTest::newRow("nothing changed") << plain << QVariantMap{} << QStringList{};
        // The typed name is trimmed before it is compared with the stored one, so "  Клуб прогулок
        // " is no change.
        QTest::newRow("spaces around the name") << plain << QVariantMap{{"name", "  Клуб прогулок "}} << QStringList{};
        // The comparison is exact as to letter case: a single capital letter makes the name a
        // change to be sent.
        QTest::newRow("the name's letter case")
            << plain << QVariantMap{{"name", "Клуб Прогулок"}} << QStringList{"_method=PATCH", "name=Клуб Прогулок"};
        // A description of three spaces is trimmed to nothing, which differs from the stored text.
        // It is sent as an empty value, since leaving the field out would mean that it was not
        // touched.
        QTest::newRow("description cleared")
            << plain << QVariantMap{{"description", "   "}} << QStringList{"_method=PATCH", "description="};
        // When the service names no privacy or policy, the form starts from "open" and "everyone".
        // Choosing those same values again must not count as a change.
        QTest::newRow("without privacy and policy, defaults kept")
            << communityJson({{"privacy", nullptr}, {"post_policy", nullptr}})
            << QVariantMap{{"privacy", "open"}, {"postPolicy", "everyone"}} << QStringList{};
        QTest::newRow("without privacy, another chosen")
            << communityJson({{"privacy", nullptr}, {"post_policy", nullptr}}) << QVariantMap{{"privacy", "closed"}}
            << QStringList{"_method=PATCH", "privacy=closed"};
        // Every field differs from what is stored, which fixes their order in the request. The key
        // "slugText" is the name of the page's property, while the request calls the same value
        // "slug" and has it trimmed.
        QTest::newRow("everything") << plain
                                    << QVariantMap{{"name", "Клуб"},
                                                   {"slugText", " walks "},
                                                   {"description", "Новое"},
                                                   {"privacy", "open"},
                                                   {"postPolicy", "everyone"}}
                                    << QStringList{"_method=PATCH", "name=Клуб",         "slug=walks",
                                                   "description=Новое", "privacy=open", "post_policy=everyone"};
    }

    void editSendsOnlyWhatChanged()
    {
        QFETCH(Json, stored);
        QFETCH(QVariantMap, typed);
        QFETCH(QStringList, sent);
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(stored)));
        f.service.on("POST", "/communities/club", FakeResponse::ok(data(stored)));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        QTRY_COMPARE(page->state(), int(PageState::ready));
        // Privacy and policy go through their setters, which take a QVariant because a selector
        // may hand over no value. The other keys are set as properties, so a row has to use the
        // page's property names.
        for (auto it = typed.constBegin(); it != typed.constEnd(); ++it) {
            if (it.key() == QLatin1String("privacy"))
                page->setPrivacy(it.value());
            else if (it.key() == QLatin1String("postPolicy"))
                page->setPostPolicy(it.value());
            else
                page->setProperty(it.key().toUtf8().constData(), it.value());
        }
        page->save();
        if (sent.isEmpty()) {
            // Nothing to send: the form just closes.
            QCOMPARE(f.moves.moves, QStringList{"pop"});
            // The form closes at once, but a request would reach the service only later. Counting
            // without this pause could pass before a wrong request had arrived.
            QTest::qWait(50);
            QCOMPARE(f.service.count("POST", "/communities/club"), 0);
            return;
        }
        QTRY_COMPARE(f.service.count("POST", "/communities/club"), 1);
        QCOMPARE(textFields(*f.service.last("POST", "/communities/club")), sent);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Настройки сохранены"));
    }

    // The move depends on the slug in the answer. With "club" unchanged the page beneath is still
    // right and a pop is enough; with "walks" the old address no longer leads there, so the app
    // goes to the new one.
    void savedAddressLeadsToTheNewPage_data()
    {
        QTest::addColumn<QString>("answeredSlug");
        QTest::addColumn<QStringList>("moved");
        QTest::newRow("same address") << "club" << QStringList{"pop"};
        QTest::newRow("new address") << "walks" << QStringList{"go /communities/walks"};
    }

    void savedAddressLeadsToTheNewPage()
    {
        QFETCH(QString, answeredSlug);
        QFETCH(QStringList, moved);
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(communityJson())));
        f.service.on("POST", "/communities/club",
                     FakeResponse::ok(data(communityJson({{"slug", answeredSlug.toStdString()}, {"name", "Клуб"}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        QTRY_COMPARE(page->state(), int(PageState::ready));
        // The name is changed in both rows. Without it the row with the same address would have
        // nothing to send, and would see its "pop" without any answer from the service.
        page->setName(QStringLiteral("Клуб"));
        page->setSlugText(answeredSlug);
        page->save();
        QTRY_COMPARE(f.moves.moves, moved);
    }

    void editFormFillsOnce()
    {
        // The stored community lacks privacy, policy and description, so the first load has to put
        // something in their place: "open", "everyone" and an empty text.
        FormFixture f;
        f.service.on("GET", "/communities/club",
                     FakeResponse::ok(data(communityJson({{"privacy", nullptr}, {"post_policy", nullptr},
                                                          {"description", nullptr}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        // The record is asked for by start(), and the answer cannot arrive before the event loop
        // runs, so the loading state and its shorter title can be checked here without a race.
        QCOMPARE(page->state(), int(PageState::loading));
        QCOMPARE(page->headerTitle(), QStringLiteral("Настройки"));
        QTRY_COMPARE(page->state(), int(PageState::ready));
        QCOMPARE(page->headerTitle(), QStringLiteral("Настройки сообщества"));
        QCOMPARE(page->name(), QStringLiteral("Клуб прогулок"));
        QCOMPARE(page->slugText(), QStringLiteral("club"));
        QCOMPARE(page->description(), QString());
        QCOMPARE(page->privacy(), QStringLiteral("open"));
        QCOMPARE(page->postPolicy(), QStringLiteral("everyone"));
        QCOMPARE(page->privacyHint(), QStringLiteral("Вступают и читают все"));
        QCOMPARE(page->postPolicyHint(), QStringLiteral("Записи участников встают на стену сразу"));

        // A newer version of the community (a picture changed elsewhere)
        // shows, and what was typed stays.
        page->setName(QStringLiteral("Набранное"));
        // The second answer differs in the name and, as communityJson supplies it, in the privacy,
        // which is now "closed" where the first load had none. Both would show in the form if it
        // were filled again.
        f.service.on("GET", "/communities/club",
                     FakeResponse::ok(data(communityJson({{"name", "Другое"}, {"avatar_url", "https://x.test/a.png"}}))));
        // Acquiring by the same slug gives the controller the page is already watching, so a
        // reload here reaches the page as a change made elsewhere in the app would.
        const auto controller = f.container().acquire(communityProvider, QStringLiteral("club"));
        await(controller->reload());
        QCOMPARE(page->avatarUrl(), QStringLiteral("https://x.test/a.png"));
        QCOMPARE(page->name(), QStringLiteral("Набранное"));
        QCOMPARE(page->privacy(), QStringLiteral("open"));
        // Compared with what the form was filled from.
        QCOMPARE(page->draft().name.value_or(QString()), QStringLiteral("Набранное"));
        // The form still says "open" and the community now says "closed". Compared with the newest
        // version, "open" would look like a choice of the user and the next save would undo the
        // change made elsewhere. Compared with the first fill, it is no change.
        QVERIFY(!page->draft().privacy);
    }

    // A refusal shows the service's own message. A successful status whose "data" is not an object
    // cannot be read as a record, and shows the form's general text instead. The title is the one
    // used before a record is known.
    void loadFailureReplacesTheForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::newRow("community gone") << "community" << "/communities/club"
                                        << refusal(404, Json(), "Сообщество не найдено.") << "Сообщество не найдено."
                                        << "Настройки";
        QTest::newRow("community, broken answer") << "community" << "/communities/club"
                                                  << FakeResponse::ok(Json{{"data", 5}}) << "Не удалось загрузить."
                                                  << "Настройки";
        QTest::newRow("discussion gone") << "discussion" << "/communities/club/discussions/3"
                                         << refusal(404, Json(), "Тема не найдена.") << "Тема не найдена."
                                         << "Изменить тему";
        QTest::newRow("event, broken answer") << "event" << "/communities/club/events/3"
                                              << FakeResponse::ok(Json{{"data", "?"}}) << "Не удалось загрузить."
                                              << "Изменить событие";
    }

    void loadFailureReplacesTheForm()
    {
        QFETCH(QString, form);
        QFETCH(QString, path);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        FormFixture f;
        f.service.on("GET", path, answer);
        QVERIFY(f.signIn());
        // These cases open the QML screen rather than a bare page, because what is tested is which
        // items are visible. The form's name selects the file, and below it the id property and
        // the header's object name.
        const QString file = form == QLatin1String("community") ? QStringLiteral("CommunityFormScreen.qml")
                             : form == QLatin1String("discussion") ? QStringLiteral("DiscussionFormScreen.qml")
                                                                   : QStringLiteral("EventFormScreen.qml");
        QVariantMap properties{{"slug", "club"}};
        if (form == QLatin1String("discussion"))
            properties.insert("discussionId", 3);
        if (form == QLatin1String("event"))
            properties.insert("eventId", 3);
        QVERIFY(f.open(file, properties));
        QTRY_VERIFY(f.shown("formLoadError"));
        // Checked after the wait above, since the error takes the place of the form only when the
        // answer has arrived.
        QCOMPARE(f.prop("formLoadError", "message").toString(), shown);
        // No way to try again from the form.
        QVERIFY(!f.shown("retryButton"));
        // Neither way of saving may be left, since a form that failed to load holds no stored
        // values to compare an edit with.
        QVERIFY(!f.shown("saveButton"));
        QVERIFY(!f.shown("headerSaveButton"));
        QCOMPARE(f.prop(form == QLatin1String("community")    ? "communityFormHeader"
                        : form == QLatin1String("discussion") ? "discussionFormHeader"
                                                              : "eventFormHeader",
                        "title")
                     .toString(),
                 title);
    }

    // Failures of any form ---------------------------------------------------

    void refusalsShowWhereTheyBelong_data()
    {
        // The banner column is the text above the form, empty when none is expected. The fields
        // column is the page's whole map of errors under the service's own keys, so an error put
        // under a field by mistake fails the row too.
        QTest::addColumn<QString>("form");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QVariantMap>("fields");

        const Json nameTaken{{"name", {"Такое название уже есть."}}};
        // The message sent along with the errors, "Проверьте поля.", is expected nowhere: once a
        // field shows its own error, the banner stays empty.
        QTest::newRow("community: a field's") << "community" << refusal(422, nameTaken) << ""
                                              << QVariantMap{{"name", "Такое название уже есть."}};
        // The avatar has no place for an error beside it, so its text moves to the banner. The map
        // of fields is then empty, or the error would be recorded where nobody sees it.
        QTest::newRow("community: the avatar file alone")
            << "community" << refusal(422, Json{{"avatar", {"Файл больше 4 МБ."}}}) << "Файл больше 4 МБ."
            << QVariantMap{};
        // Keys are sorted one by one: the name keeps its error under the field, while "owner_id",
        // which the form does not know, goes to the banner.
        QTest::newRow("community: a field's and an unknown key's")
            << "community" << refusal(422, Json{{"name", {"Короткое."}}, {"owner_id", {"Нельзя."}}}) << "Нельзя."
            << QVariantMap{{"name", "Короткое."}};
        // The same key as in the next row. A new community has no address field, so the refusal
        // has to go above the form, while the settings show it under the field.
        QTest::newRow("new community: the address has no field")
            << "community" << refusal(422, Json{{"slug", {"Адрес занят."}}}) << "Адрес занят." << QVariantMap{};
        QTest::newRow("settings: the address has a field")
            << "community edit" << refusal(422, Json{{"slug", {"Адрес занят."}}}) << ""
            << QVariantMap{{"slug", "Адрес занят."}};
        // Without an "errors" object there is nothing to sort, and the message itself becomes the
        // banner.
        QTest::newRow("community: a rejection naming nothing")
            << "community" << refusal(422, Json(), "Данные не приняты.") << "Данные не приняты." << QVariantMap{};
        QTest::newRow("community: forbidden")
            << "community edit" << refusal(403, Json(), "Нет прав.") << "Нет прав." << QVariantMap{};
        // The status says success, but there is no community in the answer and so no slug to lead
        // to. The form treats it as a failed save and stays open.
        QTest::newRow("community: a broken answer")
            << "community" << FakeResponse::ok(Json{{"data", nullptr}}) << "Не удалось сохранить." << QVariantMap{};
        QTest::newRow("discussion: the text's")
            << "discussion" << refusal(422, Json{{"body", {"Слишком длинно."}}}) << ""
            << QVariantMap{{"body", "Слишком длинно."}};
        QTest::newRow("discussion: a broken answer")
            << "discussion" << FakeResponse::ok(Json{{"data", "x"}}) << "Не удалось сохранить тему." << QVariantMap{};
        // Both rows of an event's time can hold an error at once, and with both placed the banner
        // stays empty.
        QTest::newRow("event: the start's and the end's")
            << "event" << refusal(422, Json{{"starts_at", {"В прошлом."}}, {"ends_at", {"Раньше начала."}}}) << ""
            << QVariantMap{{"starts_at", "В прошлом."}, {"ends_at", "Раньше начала."}};
        QTest::newRow("event: a key no field shows")
            << "event" << refusal(422, Json{{"community", {"Сообщество закрыто."}}}) << "Сообщество закрыто."
            << QVariantMap{};
        // Even a failure of the server shows the message from its answer and not the form's
        // general text.
        QTest::newRow("event: the server failed")
            << "event" << refusal(500, Json(), "Ошибка сервера.") << "Ошибка сервера." << QVariantMap{};
    }

    void refusalsShowWhereTheyBelong()
    {
        QFETCH(QString, form);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, banner);
        QFETCH(QVariantMap, fields);
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(communityJson())));
        // The same answer is set for every address a ready form may send to, so the test need not
        // know which one it is. The settings of a community are covered too, since an edit of them
        // is also sent as a POST.
        for (const char *path : {"/communities", "/communities/club", "/communities/club/discussions",
                                 "/communities/club/events"})
            f.service.on("POST", path, answer);
        QVERIFY(f.signIn());
        const auto page = readyForm(f, form);
        QVERIFY(page);
        // Called by name through the meta-object, so that one line serves the different page
        // classes behind the base pointer. The call is direct, which is why busy() can be checked
        // right after it.
        QMetaObject::invokeMethod(page.get(), "save");
        QVERIFY(page->busy());
        QTRY_VERIFY(!page->busy());
        QCOMPARE(page->bannerText(), banner);
        QCOMPARE(page->errors(), fields);
        // Nothing typed is lost, and the form stays.
        QVERIFY(f.moves.moves.isEmpty());
    }

    // Discussion form ------------------------------------------------------

    void discussionTitleIsChecked_data()
    {
        // The length is taken after trimming: "  аб  " has six characters but counts as two and is
        // refused. Three letters are the least that is accepted, so "абв" goes through.
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("sent");
        QTest::newRow("two letters in spaces") << "  аб  " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("exactly three") << "абв" << true;
    }

    void discussionTitleIsChecked()
    {
        QFETCH(QString, title);
        QFETCH(bool, sent);
        FormFixture f;
        f.service.on("POST", "/communities/club/discussions", FakeResponse::withStatus(201, data(discussionJson(8))));
        QVERIFY(f.signIn());
        const auto page = f.page<DiscussionFormPage>({{"slug", "club"}});
        page->setTitle(title);
        page->save();
        // A refused form does not start saving, so this passes at once for it. The short pause
        // that follows lets a request sent by mistake arrive before the requests are counted.
        QTRY_VERIFY(!page->saving());
        QTest::qWait(20);
        QCOMPARE(f.service.count("POST", "/communities/club/discussions"), sent ? 1 : 0);
        // The form's own refusal appears twice, under the title and in the banner. A title that is
        // accepted leaves both empty.
        const QString refused = sent ? QString() : DiscussionFormPage::titleShortText;
        QCOMPARE(page->bannerText(), refused);
        QCOMPARE(page->errorFor(QStringLiteral("title")), refused);
    }

    // The new discussion is put into a list that is already in memory, with no second request for
    // it. When no list is held, creating a discussion must not bring one to life.
    void newDiscussionLeadsTheOpenList_data()
    {
        QTest::addColumn<bool>("listOpen");
        QTest::newRow("list open") << true;
        QTest::newRow("list not open") << false;
    }

    void newDiscussionLeadsTheOpenList()
    {
        QFETCH(bool, listOpen);
        FormFixture f;
        f.service.on("GET", "/communities/club/discussions", FakeResponse::ok(pageOf(Json::array({discussionJson(2)}))));
        f.service.on("POST", "/communities/club/discussions",
                     FakeResponse::withStatus(201, data(discussionJson(8, {{"title", "Новая тема"}}))));
        QVERIFY(f.signIn());
        // Declared outside the condition so that the handle keeps the controller in the container
        // until the end of the test. It stays empty in the row without an open list.
        Handle<DiscussionsController> list;
        if (listOpen) {
            list = f.container().acquire(discussionsProvider, QStringLiteral("club"));
            // The list has to be loaded before the discussion is created; otherwise its first
            // answer, which holds discussion 2 alone, could arrive afterwards and replace what was
            // inserted.
            QTRY_COMPARE(list->items().size(), 1);
        }
        const auto page = f.page<DiscussionFormPage>({{"slug", "club"}});
        QCOMPARE(page->headerTitle(), QStringLiteral("Новая тема"));
        page->setTitle(QStringLiteral(" Новая тема "));
        page->setBody(QStringLiteral("   "));
        page->save();
        QTRY_VERIFY(!page->saving());
        // A text of spaces is trimmed to nothing and left out of a new discussion. An edit differs
        // here, as there an emptied text has to be sent.
        QCOMPARE(jsonOf(*f.service.last("POST", "/communities/club/discussions")),
                 QStringLiteral("{\"title\":\"Новая тема\"}"));
        QCOMPARE(f.lastToast(), QStringLiteral("Тема открыта"));
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /communities/club/discussions/8"}));
        // The single request is the one that opened the list. A second would mean that the list
        // was reloaded instead of having the new discussion put at its front.
        QCOMPARE(f.service.count("GET", "/communities/club/discussions"), listOpen ? 1 : 0);
        if (listOpen) {
            QCOMPARE(list->items().size(), 2);
            QCOMPARE(list->items().first().id, qint64(8));
        }
        // Says something in the row without an open list alone: there, the container must not hold
        // a controller for "club" that the form acquired in passing.
        QVERIFY(!f.container().exists(discussionsProvider, QStringLiteral("club")) || listOpen);
    }

    // Leaving the text out of a PATCH would keep the old one on the service, so an emptied text
    // goes out as "". The same form leaves it out when it creates a discussion.
    void editedDiscussionKeepsAnEmptiedText()
    {
        FormFixture f;
        f.service.on("GET", "/communities/club/discussions/3", FakeResponse::ok(data(discussionJson(3))));
        f.service.on("PATCH", "/communities/club/discussions/3",
                     FakeResponse::ok(data(discussionJson(3, {{"title", "Куда?"}, {"body", ""}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<DiscussionFormPage>({{"slug", "club"}, {"discussionId", 3}});
        QTRY_COMPARE(page->state(), int(PageState::ready));
        QCOMPARE(page->title(), QStringLiteral("Куда пойдём?"));
        QCOMPARE(page->body(), QStringLiteral("Предлагайте маршруты"));
        page->setTitle(QStringLiteral("Куда?"));
        page->setBody(QString());
        page->save();
        QTRY_VERIFY(!page->saving());
        QCOMPARE(jsonOf(*f.service.last("PATCH", "/communities/club/discussions/3")),
                 QStringLiteral("{\"title\":\"Куда?\",\"body\":\"\"}"));
        QCOMPARE(f.lastToast(), QStringLiteral("Тема обновлена"));
        QCOMPARE(f.moves.moves, QStringList{"pop"});
        // The discussion's page shows the saved version at once.
        const auto held = f.container().acquire(discussionProvider, CommunityRecordKey{"club", 3});
        // The title "Куда?" is in the PATCH answer, while the GET registered above still returns
        // the old one. Seeing the new title here without waiting shows that the saved version was
        // put into the held record and not loaded again.
        QCOMPARE(held->discussionOrEmpty().title, QStringLiteral("Куда?"));
    }

    // Event form -------------------------------------------------------------

    void pickerOpensWhereItShould_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("initial");
        QTest::addColumn<QDateTime>("shown");
        // A fixed moment instead of the clock, so that the expected days hold in any year. An
        // invalid QDateTime in the second column stands for a value not set yet.
        const QDateTime now(QDate(2025, 3, 7), QTime(14, 25));
        QTest::newRow("nothing set: tomorrow, this time")
            << now << QDateTime() << QDateTime(QDate(2025, 3, 8), QTime(14, 25));
        QTest::newRow("later this year") << now << QDateTime(QDate(2025, 9, 1), QTime(18, 0))
                                         << QDateTime(QDate(2025, 9, 1), QTime(18, 0));
        // The 2nd of June 2024 lies within the days offered, but it is over, so the sheet opens on
        // today, the 7th of March 2025, and keeps the time 09:05.
        QTest::newRow("past start: today, its time") << now << QDateTime(QDate(2024, 6, 2), QTime(9, 5))
                                                     << QDateTime(QDate(2025, 3, 7), QTime(9, 5));
        // The year 2031 is beyond the last day offered, so the date is cut back to the 1st of
        // January 2028. The time, 19:30, is kept here as well.
        QTest::newRow("far ahead: the last day offered") << now << QDateTime(QDate(2031, 5, 10), QTime(19, 30))
                                                         << QDateTime(QDate(2028, 1, 1), QTime(19, 30));
    }

    void pickerOpensWhereItShould()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, initial);
        QFETCH(QDateTime, shown);
        // The function takes the current moment as an argument and needs no page or session.
        // Whatever is set, the days offered depend on that moment: for a day in 2025 they run from
        // the 1st of January 2024 to the 1st of January 2028.
        const auto start = EventFormPage::pickerStart(initial.isValid() ? std::optional(initial) : std::nullopt, now);
        QCOMPARE(start.shown, shown);
        QCOMPARE(start.firstDay, QDate(2024, 1, 1));
        QCOMPARE(start.lastDay, QDate(2028, 1, 1));
    }

    // The two hours are a suggestion for the sheet and are not stored: after the start is set the
    // end still reads as optional. An end that has been picked takes the place of the suggestion.
    void endStartsTwoHoursAfterTheStart()
    {
        FormFixture f;
        const auto page = f.page<EventFormPage>({{"slug", "club"}});
        QVERIFY(!page->endPickInitial());
        // Tomorrow by the real clock, because the sheet below is opened for the current moment. A
        // fixed date would in time be over, and the sheet would then show today instead.
        const QDateTime start(QDate::currentDate().addDays(1), QTime(18, 0));
        page->setStartTime(start);
        QCOMPARE(page->startText(), EventFormPage::formatMoment(start));
        QCOMPARE(page->endText(), QStringLiteral("Необязательно"));
        // A start at 18:00 gives 20:00 on the same day, which the sheet then shows unchanged, as
        // it is neither past nor beyond the days offered.
        QCOMPARE(page->endPickInitial().value_or(QDateTime()), start.addSecs(2 * 3600));
        const auto opens = EventFormPage::pickerStart(page->endPickInitial(), QDateTime::currentDateTime());
        QCOMPARE(opens.shown, QDateTime(start.date(), QTime(20, 0)));
        page->setEndTime(QDateTime(start.date(), QTime(21, 0)));
        QCOMPARE(page->endPickInitial().value_or(QDateTime()), QDateTime(start.date(), QTime(21, 0)));
        QCOMPARE(EventFormPage::formatMoment(QDateTime(QDate(2025, 3, 7), QTime(18, 30))),
                 QStringLiteral("7 марта 2025, 18:30"));
    }

    // The sheet's answer in a zone with summer time: a time the clocks skip
    // when it starts is the one they show as far past the jump; the hour
    // they show twice when it ends is taken as it is.
    void pickedTimesThatTheClocksSkip_data()
    {
        // In this zone the clocks go from 02:00 to 03:00 on the 30th of March 2025 and back from
        // 03:00 to 02:00 on the 26th of October. The first two rows of that March night lie on
        // either side of the jump's beginning.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown"); // "" : nothing set
        QTest::newRow("an ordinary time") << "2025-03-30T01:30" << "30 марта 2025, 01:30";
        // 02:30 does not exist on that night. It lies half an hour past the jump, so it becomes
        // 03:30, half an hour past the time the clocks jump to.
        QTest::newRow("inside the jump") << "2025-03-30T02:30" << "30 марта 2025, 03:30";
        QTest::newRow("at the jump") << "2025-03-30T02:00" << "30 марта 2025, 03:00";
        QTest::newRow("the hour shown twice") << "2025-10-26T02:30" << "26 октября 2025, 02:30";
        QTest::newRow("dismissed") << "" << "";
    }

    void pickedTimesThatTheClocksSkip()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        // The fixture and the page are made inside the callback, so that the parsing and the text
        // of the times both use the zone given. The rule is spelled out in full, so the result
        // does not depend on the zone of the machine.
        const auto [start, end] = inTimeZone("CET-1CEST,M3.5.0,M10.5.0/3", [&answer] {
            FormFixture f;
            const auto page = f.page<EventFormPage>({{"slug", "club"}});
            // The first argument tells the end from the start. Both get the same answer, and the
            // two results are checked apart, so neither can skip the correction. An empty answer
            // stands for a dismissed sheet and sets nothing.
            page->takePicked(false, answer);
            page->takePicked(true, answer);
            // The texts of unset rows are placeholders, not empty strings, so hasStart() and
            // hasEnd() decide whether there is a time to compare.
            return std::pair(page->hasStart() ? page->startText() : QString(),
                             page->hasEnd() ? page->endText() : QString());
        });
        QCOMPARE(start, shown);
        QCOMPARE(end, shown);
    }

    // The title is checked before the start. In the first row both are wrong, and the title's
    // refusal alone is reported; the start is spoken of once the title passes. " аб " is two
    // letters after trimming.
    void eventChecksComeInOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("short title, no start") << " аб " << false << "title" << EventFormPage::titleShortText;
        QTest::newRow("short title, a start") << "аб" << true << "title" << EventFormPage::titleShortText;
        QTest::newRow("no start") << "Встреча" << false << "starts_at" << EventFormPage::startMissingText;
    }

    void eventChecksComeInOrder()
    {
        QFETCH(QString, title);
        QFETCH(bool, withStart);
        QFETCH(QString, key);
        QFETCH(QString, message);
        FormFixture f;
        QVERIFY(f.signIn());
        const auto page = f.page<EventFormPage>({{"slug", "club"}});
        page->setTitle(title);
        if (withStart)
            page->setStartTime(QDateTime(QDate(2031, 5, 10), QTime(18, 0)));
        page->save();
        // The checks run inside save(), so a refused form has not begun saving when the call
        // returns and nothing has to be waited for.
        QVERIFY(!page->saving());
        QCOMPARE(page->bannerText(), message);
        // The whole map is compared, which shows that the later check did not add its own error
        // beside the first.
        QCOMPARE(page->errors(), (QVariantMap{{key, message}}));
        QTest::qWait(20);
        QCOMPARE(f.service.count("POST", "/communities/club/events"), 0);
    }

    // A new event belongs to the list of those to come. That list is loaded again rather than
    // having the event inserted, while the list of past events must not be asked for a second
    // time.
    void newEventRefreshesOnlyTheComingList()
    {
        FormFixture f;
        f.service.on("GET", "/communities/club/events", FakeResponse::ok(pageOf(Json::array({eventJson(2)}))));
        f.service.on("POST", "/communities/club/events", FakeResponse::withStatus(201, data(eventJson(9))));
        QVERIFY(f.signIn());
        const auto coming = f.container().acquire(eventsProvider, EventsQuery{"club", true});
        const auto past = f.container().acquire(eventsProvider, EventsQuery{"club", false});
        // Both lists have to finish asking first, or a late opening request could be mistaken for
        // the refresh that is counted below.
        QTRY_COMPARE(f.service.count("GET", "/communities/club/events"), 2);
        const auto page = f.page<EventFormPage>({{"slug", "club"}});
        page->setTitle(QStringLiteral(" Встреча "));
        page->setLocation(QStringLiteral(" Парк "));
        const QDateTime start(QDate(2031, 5, 10), QTime(18, 30));
        page->setStartTime(start);
        page->save();
        QTRY_VERIFY(!page->saving());
        const auto sent = f.service.last("POST", "/communities/club/events");
        // A new event sends its description even when empty, but no "ends_at", since no end was
        // set. The start carries the local offset, so the service gets the moment that was picked
        // and not a bare clock time.
        QCOMPARE(jsonOf(*sent), QStringLiteral("{\"title\":\"Встреча\",\"description\":\"\",\"location\":\"Парк\",\"starts_at\":\"")
                                    + isoWithOffset(start) + QStringLiteral("\"}"));
        QCOMPARE(f.lastToast(), QStringLiteral("Событие создано"));
        QCOMPARE(f.moves.moves, (QStringList{"pop", "push /communities/club/events/9"}));
        QTRY_COMPARE(f.service.count("GET", "/communities/club/events"), 3);
        // The count of three does not say which list asked again. The query tells them apart: two
        // requests with upcoming=1, the opening and the refresh, and one with upcoming=0.
        QStringList asked;
        for (const LoggedRequest &request : f.service.requestsTo("GET", "/communities/club/events"))
            asked << request.queryValue("upcoming");
        QCOMPARE(asked.count("1"), 2);
        QCOMPARE(asked.count("0"), 1);
    }

    // A creation closed before the service answered is the account's all
    // the same: the lists it reaches load again, and none shows a failure.
    void aCreationOutlivesItsForm_data()
    {
        // The two kinds of creation reach different lists, but the same promise holds for them:
        // the refresh is not tied to the life of the page that sent the request.
        QTest::addColumn<bool>("event"); // else a community
        QTest::newRow("a community") << false;
        QTest::newRow("an event") << true;
    }

    void aCreationOutlivesItsForm()
    {
        QFETCH(bool, event);
        FormFixture f;
        const QString listPath = event ? QStringLiteral("/communities/club/events") : QStringLiteral("/communities");
        f.service.on("GET", listPath, FakeResponse::ok(pageOf(Json::array({event ? eventJson(2) : communityJson()}))));
        FakeResponse created = FakeResponse::withStatus(201, data(event ? eventJson(9) : communityJson({{"slug", "klub"}})));
        // The delay makes sure that the page is gone before the answer comes. An immediate answer
        // could be handled while the form still existed.
        created.delayMs = 200;
        f.service.on("POST", listPath, created);
        QVERIFY(f.signIn());
        PagedListModel *model = nullptr;
        // The handles live outside the branches because the model belongs to a list that must stay
        // in the container for the whole test. The raw pointer to the model is used after the page
        // has been destroyed.
        Handle<EventsController> coming;
        Handle<CommunityListController> communities;
        if (event) {
            coming = f.container().acquire(eventsProvider, EventsQuery{"club", true});
            model = coming->model();
        } else {
            communities = f.container().acquire(communityListProvider, CommunityQuery{QStringLiteral("all"), QString()});
            model = communities->model();
        }
        QTRY_VERIFY(model->loaded());
        // Taken once the list has loaded, so that exactly one request more can only be the refresh
        // caused by the creation.
        const int listed = f.service.count("GET", listPath);

        if (event) {
            // The page belongs to this block and is destroyed at its closing brace, while it is
            // still saving. The check of saving() just before proves that the request was under
            // way then.
            auto page = f.page<EventFormPage>({{"slug", "club"}});
            page->setTitle(QStringLiteral("Встреча"));
            page->setStartTime(QDateTime(QDate(2031, 5, 10), QTime(18, 30)));
            page->save();
            QVERIFY(page->saving());
        } else {
            auto page = f.page<CommunityFormPage>();
            page->setName(QStringLiteral("Клуб"));
            page->save();
            QVERIFY(page->saving());
        }
        QTRY_COMPARE(f.service.count("GET", listPath), listed + 1);
        // Waits for the refresh to end before the error is read, since a failure would be set only
        // at that point.
        QTRY_VERIFY(!model->loading() && !model->refreshing());
        QCOMPARE(model->errorText(), QString());
        // The form is gone, so the answer must not move the user, who may be anywhere by now, to
        // the page of what was created.
        QVERIFY(f.moves.moves.isEmpty());
    }

    // Clearing the end has to reach the service as an explicit null. Leaving the key out, as a new
    // event without an end does, would keep the stored end.
    void editedEventLosesItsEnd()
    {
        FormFixture f;
        f.service.on("GET", "/communities/club/events/3", FakeResponse::ok(data(eventJson(3))));
        f.service.on("PATCH", "/communities/club/events/3",
                     FakeResponse::ok(data(eventJson(3, {{"ends_at", nullptr}}))));
        QVERIFY(f.signIn());
        const auto page = f.page<EventFormPage>({{"slug", "club"}, {"eventId", 3}});
        QTRY_COMPARE(page->state(), int(PageState::ready));
        const QDateTime start = QDateTime::fromString(QStringLiteral("2031-05-10T15:00:00Z"), Qt::ISODate);
        // The service speaks UTC and the form holds local time, so the expected moment is
        // converted before the two are compared.
        QCOMPARE(page->startTime().value_or(QDateTime()), start.toLocalTime());
        QVERIFY(page->hasEnd());
        QCOMPARE(page->description(), QStringLiteral("Неспешно"));
        page->clearEnd();
        QCOMPARE(page->endText(), QStringLiteral("Необязательно"));
        page->save();
        QTRY_VERIFY(!page->saving());
        // The title, description, location and start go along although none of them was touched,
        // and the start is the loaded moment written with the local offset.
        QCOMPARE(jsonOf(*f.service.last("PATCH", "/communities/club/events/3")),
                 QStringLiteral("{\"title\":\"Прогулка по саду\",\"description\":\"Неспешно\",\"location\":\"Метро\",\"starts_at\":\"")
                     + isoWithOffset(start) + QStringLiteral("\",\"ends_at\":null}"));
        QCOMPARE(f.lastToast(), QStringLiteral("Событие обновлено"));
        QCOMPARE(f.moves.moves, QStringList{"pop"});
    }

    // The community's pictures and its end ---------------------------------

    void sheetOffersWhatCanBeDone_data()
    {
        // The entries come in a fixed order: the gallery, then the camera if the probe finds one,
        // then the removal if there is a picture of this kind.
        QTest::addColumn<Json>("stored");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QStringList>("keys");
        const Json pictures = communityJson({{"avatar_url", "https://x.test/a.png"}, {"cover_url", "https://x.test/c.png"}});
        QTest::newRow("no camera, no avatar") << communityJson() << "avatar" << false << QStringList{"gallery"};
        QTest::newRow("a camera, no cover") << communityJson() << "cover" << true << QStringList{"gallery", "camera"};
        QTest::newRow("an avatar") << pictures << "avatar" << false << QStringList{"gallery", "remove"};
        QTest::newRow("a cover and a camera") << pictures << "cover" << true
                                              << QStringList{"gallery", "camera", "remove"};
    }

    void sheetOffersWhatCanBeDone()
    {
        QFETCH(Json, stored);
        QFETCH(QString, kind);
        QFETCH(bool, camera);
        QFETCH(QStringList, keys);
        FormFixture f;
        // Replaces the "no camera" answer given by the fixture. It has to be set before the
        // entries are asked for, and the fixture's destructor clears it afterwards.
        setCommunityFormCameraProbe([camera] { return camera; });
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(stored)));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        QTRY_COMPARE(page->state(), int(PageState::ready));
        const QVariantList entries = page->mediaEntries(kind);
        QCOMPARE(keysOf(entries), keys);
        // The removal is the last entry, so last() finds it, and its label names the kind of
        // picture it would delete.
        if (keys.contains("remove"))
            QCOMPARE(entries.last().toMap().value("label").toString(),
                     kind == QLatin1String("avatar") ? QStringLiteral("Удалить аватар") : QStringLiteral("Удалить обложку"));
    }

    // For a community that exists, a picture is sent as soon as it is fitted, with a request of
    // its own and no press of the save button. A new community keeps its avatar in the form
    // instead.
    void picturesChangeAtOnce()
    {
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(communityJson())));
        f.service.on("POST", "/communities/club/cover",
                     FakeResponse::ok(data(communityJson({{"cover_url", "https://x.test/c.png"}}))));
        f.service.on("POST", "/communities/club/avatar", refusal(422, Json{{"avatar", {"Файл больше 4 МБ."}}},
                                                                  "Файл больше 4 МБ."));
        f.service.on("DELETE", "/communities/club/cover", FakeResponse::ok(data(communityJson())));
        QVERIFY(f.signIn());
        const auto page = f.page<CommunityFormPage>({{"slug", "club"}});
        QTRY_COMPARE(page->state(), int(PageState::ready));

        // The source is 3000 pixels wide, more than a cover may be, so the width read back from
        // the request shows that it was scaled before the upload.
        page->takePicture(QStringLiteral("cover"), f.picture(QStringLiteral("wide.png"), 3000));
        QVERIFY(page->mediaBusy());
        QTRY_VERIFY(!page->mediaBusy());
        const auto cover = f.service.last("POST", "/communities/club/cover");
        QVERIFY(cover);
        QCOMPARE(cover->parts.size(), 1);
        QCOMPARE(cover->parts.first().name, QStringLiteral("cover"));
        QImage sent;
        // The bytes that reached the service are decoded again, so this checks the file that was
        // really sent and not what the page says about it.
        QVERIFY(sent.loadFromData(cover->parts.first().data));
        QCOMPARE(sent.width(), CommunityFormPage::coverWidth);
        // The address comes from the answer to the upload, and the page shows it without loading
        // the community again.
        QCOMPARE(page->coverUrl(), QStringLiteral("https://x.test/c.png"));
        // The form's own fields are not sent with a picture.
        QCOMPARE(f.service.count("POST", "/communities/club"), 0);

        page->chooseMedia(QStringLiteral("cover"), QStringLiteral("remove"));
        QTRY_VERIFY(!page->mediaBusy());
        QCOMPARE(f.service.count("DELETE", "/communities/club/cover"), 1);
        // The answer to the removal is a community without "cover_url", which the page has to read
        // as no cover, and not keep the address it had.
        QCOMPARE(page->coverUrl(), QString());

        // A refused picture is a toast; the form stays as it was.
        page->takePicture(QStringLiteral("avatar"), f.picture(QStringLiteral("me.png")));
        QTRY_VERIFY(!page->mediaBusy());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Файл больше 4 МБ."));
        QCOMPARE(page->bannerText(), QString());

        // A file that is not on this machine cannot be read.
        page->takePicture(QStringLiteral("avatar"), QUrl(QStringLiteral("https://x.test/a.png")));
        // An address that is not a local file is turned down at once, so the toast is there
        // without waiting for the pool.
        QCOMPARE(f.lastToast(), CommunityFormPage::pickerFailedText);
    }

    // Runs on the real screen, because the question is asked by a dialog. The button is there
    // because the stored community grants the right to delete.
    void dissolvingAsksFirst()
    {
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(communityJson())));
        f.service.on("DELETE", "/communities/club", FakeResponse::withStatus(204));
        QVERIFY(f.signIn());
        QVERIFY(f.open("CommunityFormScreen.qml", {{"slug", "club"}}));
        QTRY_VERIFY(f.shown("deleteButton"));
        f.click("deleteButton");
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->property("title").toString(), QStringLiteral("Распустить «Клуб прогулок»?"));
        QVERIFY(f.answerDialog("confirmCancel"));
        // Leaves time for a request that a cancelled dialog might have sent by mistake, before the
        // count is taken.
        QTest::qWait(50);
        QCOMPARE(f.service.count("DELETE", "/communities/club"), 0);

        // The second round shows that cancelling left the button working, and that the request
        // goes out after the confirmation and once.
        f.click("deleteButton");
        QTRY_VERIFY(f.dialog());
        QVERIFY(f.answerDialog("confirmAction"));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Сообщество распущено"));
        QCOMPARE(f.service.count("DELETE", "/communities/club"), 1);
        // The user is taken to the list of communities and not back, since the page beneath the
        // form belongs to the community that no longer exists.
        QCOMPARE(f.moves.moves, QStringList{"go /communities"});
    }

    // The screens ------------------------------------------------------------

    void screensShowTheirForm_data()
    {
        // The last two columns are object names of items that must be visible and of items that
        // must not be. A row lists those that set its form apart, not the whole screen.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // A new community has no address to edit, no cover and nothing to dissolve. In place of
        // the cover tile there is a note.
        QTest::newRow("new community") << "CommunityFormScreen.qml" << QVariantMap{} << "Новое сообщество"
                                       << "Создать сообщество" << QStringList{"nameField", "coverNote"}
                                       << QStringList{"slugField", "coverTile", "dangerSection"};
        QTest::newRow("settings") << "CommunityFormScreen.qml" << QVariantMap{{"slug", "club"}}
                                  << "Настройки сообщества" << "Сохранить"
                                  << QStringList{"slugField", "coverTile", "dangerSection"}
                                  << QStringList{"coverNote", "formBanner"};
        // The slug leads to a second community whose rights lack "delete", so the form opens for
        // editing but offers no dissolution.
        QTest::newRow("settings without the right to dissolve")
            << "CommunityFormScreen.qml" << QVariantMap{{"slug", "walks"}} << "Настройки сообщества" << "Сохранить"
            << QStringList{"slugField"} << QStringList{"dangerSection"};
        QTest::newRow("new discussion") << "DiscussionFormScreen.qml" << QVariantMap{{"slug", "club"}} << "Новая тема"
                                        << "Открыть тему" << QStringList{"titleField", "bodyField"} << QStringList{};
        // An invalid QVariant stands for an id that could not be read as a number. The form then
        // opens for a new discussion and does not try to load one.
        QTest::newRow("discussion id not a number: a new one")
            << "DiscussionFormScreen.qml" << QVariantMap{{"slug", "club"}, {"discussionId", QVariant()}}
            << "Новая тема" << "Открыть тему" << QStringList{"titleField"} << QStringList{};
        QTest::newRow("edited discussion") << "DiscussionFormScreen.qml"
                                           << QVariantMap{{"slug", "club"}, {"discussionId", 3}} << "Изменить тему"
                                           << "Сохранить" << QStringList{"titleField"} << QStringList{};
        QTest::newRow("new event") << "EventFormScreen.qml" << QVariantMap{{"slug", "club"}} << "Новое событие"
                                   << "Создать событие" << QStringList{"startRow", "endRow", "locationField"}
                                   << QStringList{"whenClear"};
        // The button that clears the end is shown because the stored event has one; the new event
        // in the row before has it hidden.
        QTest::newRow("edited event") << "EventFormScreen.qml" << QVariantMap{{"slug", "club"}, {"eventId", 3}}
                                      << "Изменить событие" << "Сохранить" << QStringList{"whenClear"}
                                      << QStringList{};
    }

    void screensShowTheirForm()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, header);
        QFETCH(QString, button);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        FormFixture f;
        f.service.on("GET", "/communities/club", FakeResponse::ok(data(communityJson())));
        // The override replaces the whole "can" object, so the right to delete is absent here and
        // not merely false.
        f.service.on("GET", "/communities/walks",
                     FakeResponse::ok(data(communityJson({{"slug", "walks"}, {"can", {{"update", true}}}}))));
        f.service.on("GET", "/communities/club/discussions/3", FakeResponse::ok(data(discussionJson(3))));
        f.service.on("GET", "/communities/club/events/3", FakeResponse::ok(data(eventJson(3))));
        QVERIFY(f.signIn());
        QVERIFY(f.open(file, properties));
        // An edit form has to load before it can be compared, so the save button is awaited first
        // and the checks that follow need no waiting of their own.
        QTRY_VERIFY(f.shown("saveButton"));
        const char *headerName = file.startsWith("Community") ? "communityFormHeader"
                                 : file.startsWith("Discussion") ? "discussionFormHeader"
                                                                 : "eventFormHeader";
        QCOMPARE(f.prop(headerName, "title").toString(), header);
        QCOMPARE(f.prop("saveButton", "label").toString(), button);
        for (const QString &name : shown)
            QVERIFY2(f.shown(name.toUtf8().constData()), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!f.shown(name.toUtf8().constData()), qPrintable(name));
    }

    void eventRowsShowTheirRefusals()
    {
        FormFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open("EventFormScreen.qml", {{"slug", "club"}}));
        QTRY_VERIFY(f.shown("saveButton"));
        // The title must pass its check, or the form would stop there and the missing start would
        // not be reported.
        f.type("titleField", QStringLiteral("Встреча"));
        f.click("saveButton");
        QTRY_VERIFY(f.shown("formBanner"));
        QCOMPARE(f.prop("formBanner", "message").toString(), EventFormPage::startMissingText);
        // The same text stands in the banner and on the row it concerns, while the value of the
        // row goes on saying that nothing is set.
        QCOMPARE(f.prop("startRow", "errorText").toString(), EventFormPage::startMissingText);
        QVERIFY(f.shown("whenError"));
        QCOMPARE(f.prop("startRow", "value").toString(), QStringLiteral("Не задано"));
    }

    void newCommunityAvatarFollowsTheName()
    {
        FormFixture f;
        QVERIFY(f.signIn());
        QVERIFY(f.open("CommunityFormScreen.qml"));
        QTRY_VERIFY(f.shown("formAvatar"));
        QCOMPARE(f.prop("formAvatar", "name").toString(), QStringLiteral("?"));
        f.type("nameField", QStringLiteral("Клуб прогулок"));
        // Goes through the whole chain: the typed text reaches the page, and the avatar reads its
        // name back from there, where the "?" stood while the name was empty.
        QCOMPARE(f.prop("formAvatar", "name").toString(), QStringLiteral("Клуб прогулок"));
        // The page's name also feeds the field itself, so this makes sure that the way back did
        // not change what was typed.
        QCOMPARE(f.prop("nameField", "text").toString(), QStringLiteral("Клуб прогулок"));
    }
};

// Supplies main(), which runs the private slots as tests. The class is declared in this source
// file and not in a header, so the generated meta-object code has to be included after it.
QTEST_MAIN(TestCommunityForms)
#include "tst_community_forms.moc"
