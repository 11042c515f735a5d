// The own profile's editor against the seeded fake service: what a save
// sends for each kind of edit, where a refusal shows, the local checks and
// limits, the pictures going up (fitted) or away and their failures, the
// picture sheet, the date sheet and its range, the interests' states,
// leaving without saving, and every control reached by Tab.
#include "core/config/env.h"
#include "core/network/upload_file.h"
#include "core/utils/clock.h"
#include "core/widgets/snack_bar_controller.h"
#include "features/profile/application/profile_edit_controller.h"
#include "features/profile/presentation/profile_edit_page.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/screen_fixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

namespace {

// The signed-in user in short form. It is the base of "GET /me" in the unseeded fixture and the
// success answer of stubbed requests; it carries no birthday, so tests that save one check the
// request body and not the answer.
const Json anna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

// Empty text becomes a null Json, because parsing empty input is an error. Expected bodies go
// through here as well, so comparing two dumps doesn't depend on how the literal was spaced.
Json parsed(const QByteArray &json)
{
    return json.isEmpty() ? Json() : Json::parse(json.toStdString());
}

// A picture file of that size, drawn in one colour.
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, const char *format)
{
    // An alpha of 200 leaves the PNG pictures partly transparent, something a JPEG can't hold.
    // Pictures that are fitted therefore also go through the loss of transparency.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(120, 80, 200, 200));
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// One signed-in editor with its own service, navigator record and temporary folder. Every test
// that needs a screen builds its own, so stubs and counts from one data row don't reach the next.
// Stubs a test adds with service.on() come after the constructor's seeding and are meant to take
// its place.
struct EditorFixture : ScreenFixture {
    // Bound once the base is built and before the constructor body, which already sets a value
    // through it.
    RecordingNavigator &moves = recordMoves();
    QTemporaryDir files;

    // With `seeded`, the service is the fake with anna's editable profile;
    // without, only "GET /me" answers, with anna and `extra`.
    explicit EditorFixture(bool seeded = true, const Json &extra = Json::object())
        : ScreenFixture(merged(anna, extra))
    {
        // Set before a screen opens; the tests then expect leaving the editor to be recorded as
        // "pop".
        moves.depth = 2;
        if (seeded) {
            // Both installers get the same token, so the inbox and the profile belong to one
            // signed-in user.
            installSeededInbox(service, QStringLiteral("token-1"));
            installPeople(service, annaBehind(QStringLiteral("token-1")));
        }
    }

    // Static because the constructor calls it for the base class's argument, before this object
    // exists. `base` is a copy, so the shared `anna` stays as it was. A key in `extra` replaces
    // the same key, and a null value is kept: {"birthday": null} ends up as a birthday that is
    // null, not as a missing one.
    static Json merged(Json base, const Json &extra)
    {
        // Iterators rather than a range-for, which would hand out the values without their keys.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            base[it.key()] = it.value();
        return base;
    }

    // Signs in before opening, since the editor shows the session's user. False when the sign-in
    // fails, the screen doesn't load, or the loaded screen holds no ProfileEditPage, so a caller's
    // QVERIFY stops before using a null page().
    bool openEditor()
    {
        if (!signIn() || !open(QStringLiteral("ProfileEditScreen.qml")))
            return false;
        return page() != nullptr;
    }
    // Looked up again on each call instead of being stored, so it follows `screen` when a test
    // deletes the editor and opens another. Null when there is no such object or it has another
    // type.
    ProfileEditPage *page() const { return qobject_cast<ProfileEditPage *>(findObject(screen, "profileEditPage")); }
    SnackBarController &snackBar() { return container().read(snackBarProvider); }
    // Counts the requests the service got, so zero shows that nothing was sent and not just that
    // nothing was shown.
    int patches() const { return service.count("PATCH", "/me/profile"); }
    // A hidden banner reads as empty text even if it still holds an old message, which lets a row
    // expect "" for "no banner".
    QString banner() const { return prop("profileEditBanner", "visible").toBool() ? prop("profileEditBanner", "message").toString() : QString(); }
    // Raises the select's `changed` directly instead of going through its drop-down. An invalid
    // QVariant stands for the empty entry. A failed QVERIFY in here leaves this helper but not the
    // test that called it; the test is still marked as failed.
    void choose(const char *select, const QVariant &value)
    {
        QVERIFY(QMetaObject::invokeMethod(find(select), "changed", Q_ARG(QVariant, value)));
    }
    // Opens the picture sheet of `kind` and gives its entries' keys.
    QStringList openSheet(const char *button)
    {
        click(button);
        // Without a popup the result is an empty list, so the caller's comparison fails with
        // readable keys instead of reading a null menu.
        QQuickItem *sheet = waitForPopup("appMenu");
        if (!sheet)
            return {};
        QStringList keys;
        for (const QVariant &entry : menu()->property("entries").toList())
            keys << entry.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }
    // Searches the whole window, not the screen, because an open popup is shown in the window's
    // overlay. More than one object may carry the name, so the one that is `opened` counts. Null
    // means no sheet is open, and tests use that to check that one has closed or was refused.
    QObject *menu() const
    {
        for (QObject *found : findAll(harness->window().contentItem(), QStringLiteral("appMenu"))) {
            if (found->property("opened").toBool())
                return found;
        }
        return nullptr;
    }
    // Finds the entry by its key and hands the whole entry to `choose`, as the menu keeps entries
    // as maps. A missing key fails by name, so a removed entry isn't mistaken for a choice without
    // effect.
    void chooseInMenu(const QString &key)
    {
        QObject *open = menu();
        QVERIFY(open);
        for (const QVariant &entry : open->property("entries").toList()) {
            if (entry.toMap().value(QStringLiteral("key")).toString() == key) {
                QVERIFY(QMetaObject::invokeMethod(open, "choose", Q_ARG(QVariant, entry)));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no entry ") + key));
    }
    // False without a page too, so waiting on it can't succeed because the editor is missing.
    bool idle() const { return page() && !page()->busy(); }
};

} // namespace

// QtTest runs the private slots as tests and calls each X once per row of X_data(). The tests
// share no fixture; the clock override is the one thing set outside it, and cleanup() puts that
// back.
class TestProfileEditScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }
    // Runs after each row, also after one that returned early on a failed check. Dropping the
    // clock override here and not at the end of a test keeps the fixed day of 2026 from reaching
    // later tests.
    void cleanup() { setClockForTesting({}); }

    // ---- what a save sends

    void sendsOnlyWhatChanged_data()
    {
        // One edit: "field=text" types into a field, "select=value" chooses
        // ("~" for the empty entry), "click" presses a control, "" edits
        // nothing. The body is what "PATCH /me/profile" got; none when
        // nothing went.
        QTest::addColumn<QString>("edit");
        // The editor has two save buttons, in the header and below the form. The rows are spread
        // over both, so each is shown to send the same kind of body.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("body");
        // A save without changes still leaves the editor; it just sends nothing.
        QTest::newRow("nothing changed") << "" << "saveButton" << QByteArray();
        QTest::newRow("a name typed with spaces")
            << "firstNameField=  Аня " << "headerSaveButton" << QByteArray(R"({"first_name":"Аня"})");
        // Trimmed, this is the status the seeded profile already has, so the comparison with the
        // stored value must come after the trimming.
        QTest::newRow("spaces around the status only")
            << "statusField=  Учусь фотографировать город  " << "saveButton" << QByteArray();
        // An emptied text goes as "", while a cleared choice or birthday goes as null, as the rows
        // for gender and birthday show.
        QTest::newRow("the bio emptied") << "bioField=" << "saveButton" << QByteArray(R"({"bio":""})");
        QTest::newRow("a city") << "cityField=Казань" << "saveButton" << QByteArray(R"({"city":"Казань"})");
        QTest::newRow("a favourite") << "booksField=«Идиот»" << "headerSaveButton"
                                     << QByteArray(R"({"favorite_books":"«Идиот»"})");
        QTest::newRow("the phone") << "phoneField=+7 900 000-00-00" << "saveButton"
                                   << QByteArray(R"({"phone":"+7 900 000-00-00"})");
        QTest::newRow("gender cleared") << "genderField=~" << "saveButton" << QByteArray(R"({"gender":null})");
        // Choosing the value already stored is no change: what counts is the difference from the
        // profile, not that the control was touched.
        QTest::newRow("gender chosen again") << "genderField=female" << "saveButton" << QByteArray();
        QTest::newRow("relationship status")
            << "relationshipField=married" << "saveButton" << QByteArray(R"({"relationship_status":"married"})");
        // The list goes whole, not as a difference. The seeded profile has 1, 2 and 12, so adding
        // 3 sends [1,2,3,12], in ascending order and not with the new one last; dropping 2 sends
        // [1,12].
        QTest::newRow("an interest added")
            << "click=interest:3" << "saveButton" << QByteArray(R"({"interest_ids":[1,2,3,12]})");
        QTest::newRow("an interest dropped")
            << "click=interest:2" << "saveButton" << QByteArray(R"({"interest_ids":[1,12]})");
        // Off and on again gives the stored set back, so toggling twice must not count as an edit.
        QTest::newRow("an interest off and on again") << "click=interest:1|click=interest:1" << "saveButton"
                                                      << QByteArray();
        QTest::newRow("the birthday cleared") << "click=birthdayClear" << "saveButton"
                                              << QByteArray(R"({"birthday":null})");
    }

    // Plays the row's steps on a fresh editor, saves, and compares the whole body. A key too many
    // fails the row just as a missing one does.
    void sendsOnlyWhatChanged()
    {
        QFETCH(QString, edit);
        QFETCH(QString, button);
        QFETCH(QByteArray, body);
        EditorFixture f;
        QVERIFY(f.openEditor());
        // The interests come with a request of their own, so a chip has to be in place before a
        // step can click it.
        QTRY_VERIFY(f.shown("interest:1"));
        // Skipping empty parts makes an empty `edit` give no steps at all, where a plain split
        // would give one empty step.
        for (const QString &step : edit.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            // Everything before the first "=" is the target and everything after it the value:
            // "click=interest:3" gives "click" and "interest:3", and "bioField=" gives an empty
            // text, which empties the field.
            const QString target = step.section(QLatin1Char('='), 0, 0);
            const QString value = step.section(QLatin1Char('='), 1);
            if (target == QLatin1String("click"))
                f.click(qPrintable(value));
            else if (target == QLatin1String("genderField") || target == QLatin1String("relationshipField"))
                f.choose(qPrintable(target), value == QLatin1String("~") ? QVariant() : QVariant(value));
            else
                f.type(qPrintable(target), value);
        }
        f.click(qPrintable(button));
        // The pop comes after the service has answered, so it has to be waited for; by then the
        // request counts below are final.
        QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
        if (body.isEmpty()) {
            QCOMPARE(f.patches(), 0);
            // Nothing was saved, so there is no message saying that it was.
            QCOMPARE(f.snackBar().message(), QString());
            return;
        }
        QCOMPARE(f.patches(), 1);
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->dump(), parsed(body).dump());
        QCOMPARE(f.snackBar().message(), ProfileEditPage::savedText);
    }

    // ---- where a refusal shows

    void refusalPlacement_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("fieldMessage");
        QTest::addColumn<QString>("banner");
        const QString generic = QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.");
        // Builds the service's refusal for one key: refusal("bio", "Длинно") has "errors" as
        // {"bio": ["Длинно"]}. The general "message" is there each time, and the rows with an
        // empty banner check that it isn't repeated once a field shows the reason.
        auto refusal = [](const char *key, const char *message) {
            const Json body{{"message", "Проверьте данные"}, {"errors", {{key, {message}}}}};
            return QByteArray::fromStdString(body.dump());
        };
        QTest::newRow("user name") << 422 << refusal("username", "Занято") << "usernameField" << "Занято" << "";
        QTest::newRow("bio") << 422 << refusal("bio", "Длинно") << "bioField" << "Длинно" << "";
        QTest::newRow("website") << 422 << refusal("website", "Адрес целиком") << "websiteField" << "Адрес целиком" << "";
        QTest::newRow("gender") << 422 << refusal("gender", "Из списка") << "genderField" << "Из списка" << "";
        QTest::newRow("relationship status")
            << 422 << refusal("relationship_status", "Из списка") << "relationshipField" << "Из списка" << "";
        QTest::newRow("birthday") << 422 << refusal("birthday", "В прошлом") << "birthdayField" << "В прошлом" << "";
        // Two keys lead to the same picker: the one the save sends and the shorter "interests".
        QTest::newRow("interest ids") << 422 << refusal("interest_ids", "Не те") << "interestsPicker" << "Не те" << "";
        QTest::newRow("interests") << 422 << refusal("interests", "Не те") << "interestsPicker" << "Не те" << "";
        // What no field shows reaches the banner instead of nobody.
        QTest::newRow("a key without a field")
            << 422 << refusal("nickname", "Такого поля нет") << "" << "" << "Такого поля нет";
        QTest::newRow("a field and a key without one")
            << 422
            << QByteArray(R"({"message":"Проверьте данные","errors":{"username":["Занято"],"nickname":["Нет поля"]}})")
            << "usernameField" << "Занято" << "Нет поля";
        // The picker has room for one message. With both keys refused it shows that of
        // interest_ids, and the other goes to the banner so that neither is lost.
        QTest::newRow("both interest keys")
            << 422 << QByteArray(R"({"message":"x","errors":{"interest_ids":["Не те"],"interests":["Слишком много"]}})")
            << "interestsPicker" << "Не те" << "Слишком много";
        // With no "errors" to place, the general message is what the banner shows.
        QTest::newRow("a rejection naming no key") << 422 << QByteArray(R"({"message":"Проверьте данные"})") << ""
                                                   << "" << "Проверьте данные";
        // A message of blanks counts as none, so the fixed general text stands in for it and the
        // banner isn't empty.
        QTest::newRow("a rejection without words") << 422 << QByteArray(R"({"message":"  ","errors":{}})") << "" << ""
                                                   << generic;
        QTest::newRow("the service failed") << 500 << QByteArray(R"({"message":"Ошибка сервера"})") << "" << ""
                                            << "Ошибка сервера";
        // Never the text of what broke inside.
        QTest::newRow("an answer without the user") << 200 << QByteArray(R"({"data":"oops"})") << "" << ""
                                                    << ProfileEditController::saveFailedText;
    }

    // Sends one valid edit, has the service answer with the row's status, and then checks every
    // place where a message could appear, not just the expected one.
    void refusalPlacement()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, field);
        QFETCH(QString, fieldMessage);
        QFETCH(QString, banner);
        EditorFixture f;
        f.service.on("PATCH", "/me/profile", FakeResponse::withStatus(status, parsed(answer)));
        QVERIFY(f.openEditor());
        // Some edit is needed: a save without changes sends no request and would get no refusal.
        f.type("statusField", QStringLiteral("Новый статус"));
        f.click("saveButton");
        // First the request, then the end of it. Waiting for idle alone could be met by the quiet
        // before the save started.
        QTRY_COMPARE(f.patches(), 1);
        QTRY_VERIFY(f.idle());
        QCOMPARE(f.banner(), banner);
        // Collects the error of each listed field as "name=message". The comparison then fails for
        // a message at the wrong field or at a second one, and says which.
        QStringList shown;
        for (const char *name : {"firstNameField", "usernameField", "statusField", "bioField", "websiteField",
                                 "genderField", "relationshipField", "birthdayField", "interestsPicker"}) {
            const QString message = f.prop(name, "errorText").toString();
            if (!message.isEmpty())
                shown << QLatin1String(name) + QLatin1Char('=') + message;
        }
        QCOMPARE(shown.join(QLatin1Char(',')), field.isEmpty() ? QString() : field + QLatin1Char('=') + fieldMessage);
        // The editor stays, with what was typed.
        QVERIFY(!f.moves.moves.contains(QStringLiteral("pop")));
        QCOMPARE(f.prop("statusField", "text").toString(), QStringLiteral("Новый статус"));
        // The "saved" message must not appear beside a refusal.
        QCOMPARE(f.snackBar().message(), QString());
    }

    // A failure left from an earlier visit is gone when the editor opens.
    void openingClearsAnEarlierFailure()
    {
        EditorFixture f;
        f.service.on("PATCH", "/me/profile", FakeResponse::withStatus(500, Json{{"message", "Ошибка сервера"}}));
        // Signs in without opening the editor, so that the failure below arises while no page
        // exists.
        QVERIFY(f.signIn());
        // The controller belongs to the container and not to the page, so the editor opened later
        // meets this same state.
        auto &controller = f.container().read(profileEditControllerProvider);
        QVERIFY(!await(controller.save(Json{{"status", "x"}})));
        // Makes sure there is an error to clear; without it the checks after opening would pass
        // for the wrong reason.
        QVERIFY(controller.state().error);
        QVERIFY(f.openEditor());
        QCOMPARE(f.banner(), QString());
        QVERIFY(!controller.state().error);
    }

    // ---- the local checks and limits

    void localChecks_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("firstNameError");
        QTest::addColumn<QString>("usernameError");
        QTest::newRow("a blank name") << "   " << "anna" << "Введите имя" << "";
        QTest::newRow("two letters") << "Анна" << "an" << "" << "Не короче 3 знаков";
        // Six characters as typed but two once trimmed, so the length must be checked on the
        // trimmed text.
        QTest::newRow("two letters in spaces") << "Анна" << "  an  " << "" << "Не короче 3 знаков";
        QTest::newRow("both") << "" << "" << "Введите имя" << "Не короче 3 знаков";
        // The shortest user name that passes. The first name is the stored one, so the body at the
        // end holds the user name alone.
        QTest::newRow("three letters") << "Анна" << "ann" << "" << "";
    }

    // Both checks run on every save, so two errors show at once and not one after the other. With
    // an error, nothing is sent and the editor stays; without one, the save goes through as usual.
    void localChecks()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, username);
        QFETCH(QString, firstNameError);
        QFETCH(QString, usernameError);
        EditorFixture f;
        QVERIFY(f.openEditor());
        f.type("firstNameField", firstName);
        // For the row with spaces the helper text is expected to carry them as typed; trimming
        // belongs to the check and the save.
        f.type("usernameField", username);
        // The address under the user name follows every keystroke.
        QCOMPARE(f.prop("usernameField", "helperText").toString(),
                 QStringLiteral("Адрес страницы: ") + QUrl(Env::apiBaseUrl()).host() + QStringLiteral("/@") + username);
        f.click("saveButton");
        QCOMPARE(f.error("firstNameField"), firstNameError);
        QCOMPARE(f.error("usernameField"), usernameError);
        if (!firstNameError.isEmpty() || !usernameError.isEmpty()) {
            // That something doesn't happen can't be waited for. The short pause gives a request
            // sent by mistake the time to arrive before the count is read.
            QTest::qWait(50);
            QCOMPARE(f.patches(), 0);
            QVERIFY(f.moves.moves.isEmpty());
            return;
        }
        QTRY_COMPARE(f.moves.last(), QStringLiteral("pop"));
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->dump(), Json({{"username", "ann"}}).dump());
    }

    void fieldsStopAtTheirLimit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::newRow("status") << "statusField" << "status" << 255;
        QTest::newRow("bio") << "bioField" << "bio" << 2000;
        QTest::newRow("music") << "musicField" << "favorite_music" << 1000;
        QTest::newRow("movies") << "moviesField" << "favorite_movies" << 1000;
        QTest::newRow("books") << "booksField" << "favorite_books" << 1000;
        // The limit here is the length of the typed text itself, so the row passes when nothing is
        // cut.
        QTest::newRow("occupation, without a limit") << "occupationField" << "occupation" << 2500;
    }

    // Types 2500 letters into the field and expects the first `limit` of them to be kept, both in
    // what is shown and in the draft that a save is made from.
    void fieldsStopAtTheirLimit()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(int, limit);
        EditorFixture f;
        QVERIFY(f.openEditor());
        // Longer than the largest limit, 2000. The letter is one QChar but two bytes in UTF-8, so
        // a limit counted in bytes would cut the status at 127 letters instead of 255.
        f.type(qPrintable(field), QString(2500, QChar(u'я')));
        QCOMPARE(f.prop(qPrintable(field), "text").toString().size(), limit);
        QCOMPARE(f.page()->draft()->text(key).size(), limit);
    }

    // A key pressed anywhere in a full field is refused, and the field keeps
    // what it held: its end included.
    void aFullFieldRefusesAKeyAnywhere_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("at"); // where the cursor stands, as a share of the text
        QTest::newRow("status, in the middle") << "statusField" << "status" << 255 << 0.5;
        QTest::newRow("bio, in the middle") << "bioField" << "bio" << 2000 << 0.5;
        QTest::newRow("bio, at the start") << "bioField" << "bio" << 2000 << 0.0;
        QTest::newRow("bio, at the end") << "bioField" << "bio" << 2000 << 1.0;
        QTest::newRow("music, in the middle") << "musicField" << "favorite_music" << 1000 << 0.5;
        QTest::newRow("movies, in the middle") << "moviesField" << "favorite_movies" << 1000 << 0.5;
        QTest::newRow("books, in the middle") << "booksField" << "favorite_books" << 1000 << 0.5;
    }

    // Fills the field to its limit, presses a key at the given place, then frees one character and
    // presses again. This tells a refused key from one that is accepted by dropping the last
    // character.
    void aFullFieldRefusesAKeyAnywhere()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(int, limit);
        QFETCH(double, at);
        EditorFixture f;
        QVERIFY(f.openEditor());
        // A last character of its own, which a lost one would show.
        const QString full = QString(limit - 1, QChar(u'я')) + QStringLiteral("!");
        f.type(qPrintable(field), full);
        // The item inside the field that takes the keys. Real key presses are needed here, as
        // setting the whole text would not show what happens at the cursor.
        auto *input = f.prop(qPrintable(field), "field").value<QQuickItem *>();
        QVERIFY(input);
        QQuickWindow &window = f.harness->window();
        window.requestActivate();
        input->forceActiveFocus();
        // Key events go to the item with active focus; pressed earlier, the keys could end up
        // elsewhere and the text would look rightly unchanged.
        QTRY_VERIFY(input->hasActiveFocus());
        // Cut to a whole number: 0.5 of 255 is 127.5 and gives position 127; 1.0 of 2000 gives
        // 2000, behind the last character.
        const int cursor = int(at * limit);
        input->setProperty("cursorPosition", cursor);
        QTest::keyClick(&window, Qt::Key_X);
        QCOMPARE(f.prop(qPrintable(field), "text").toString(), full);
        // A refused key must not move the cursor either, or the next one would go to the wrong
        // place.
        QCOMPARE(input->property("cursorPosition").toInt(), cursor);
        QCOMPARE(f.page()->draft()->text(key), full);
        // With room again, the key goes where the cursor is.
        QTest::keyClick(&window, Qt::Key_Backspace);
        QTest::keyClick(&window, Qt::Key_X);
        // Backspace takes the character before the cursor and the x lands in its place, so the
        // length is at the limit again. With the cursor at 127 that is the first 126 letters, the
        // x, and the rest from 127 on; at the end of the text it is the "!" that is replaced.
        const QString edited = cursor > 0 ? full.left(cursor - 1) + QStringLiteral("x") + full.mid(cursor) : QStringLiteral("x") + full;
        // At the very start Backspace has nothing to remove. The field is still full, the x is
        // refused once more, and the text stays `full`.
        QCOMPARE(f.page()->draft()->text(key), cursor > 0 ? edited : full);
        f.click("saveButton");
        QTRY_COMPARE(f.patches(), 1);
        // A missing key reads as an empty text, which can't equal the draft, so the check also
        // covers the key being sent at all.
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->value(key.toStdString(), std::string()),
                 f.page()->draft()->text(key).toStdString());
    }

    // ---- pictures

    void pictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");    // name, or "" for a file that is gone
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("status");      // 0: the seeded service answers
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("sentWidth");   // 0: the file went as it was; -1: nothing went
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("snack");
        const QByteArray none;
        // Avatars go up at most 1024 wide and covers at most 2048. A PNG is turned into a JPEG and
        // renamed even when it is small enough: in the refused avatar's row a 300 pixel me.png
        // goes as me.jpg, still 300 wide.
        QTest::newRow("a large avatar is fitted")
            << "avatar" << "me.png" << QSize(3000, 1500) << 0 << none << 1024 << "me.jpg" << "" << "";
        // Already a JPEG and below 2048, so the file's own bytes go, with no second round of
        // compression.
        QTest::newRow("a JPEG cover that fits goes as it is")
            << "cover" << "sea.jpg" << QSize(1600, 400) << 0 << none << 0 << "sea.jpg" << "" << "";
        QTest::newRow("a wide cover is fitted")
            << "cover" << "wide.png" << QSize(5000, 200) << 0 << none << 2048 << "wide.jpg" << "" << "";
        // Being a JPEG is not enough to be left alone; the size counts as well. 2000 becomes 1024.
        QTest::newRow("a large JPEG avatar is fitted")
            << "avatar" << "big.jpg" << QSize(2000, 2000) << 0 << none << 1024 << "big.jpg" << "" << "";
        // A refusal of the file has no field on the form: it shows above it.
        QTest::newRow("the avatar refused")
            << "avatar" << "me.png" << QSize(300, 300) << 422
            << QByteArray(R"({"message":"Проверьте файл","errors":{"avatar":["Файл больше 4 МБ."]}})") << 300
            << "me.jpg" << "Файл больше 4 МБ." << "";
        QTest::newRow("the cover failed")
            << "cover" << "sea.jpg" << QSize(800, 200) << 500 << QByteArray(R"({"message":"Ошибка сервера"})") << 0
            << "sea.jpg" << "Ошибка сервера" << "";
        // The status says success but the data is no user. The page shows its fixed text for
        // pictures, not the parser's words.
        QTest::newRow("a broken answer") << "avatar" << "me.jpg" << QSize(100, 100) << 200
                                         << QByteArray(R"({"data":[1]})") << 0 << "me.jpg"
                                         << ProfileEditController::mediaFailedText << "";
        // This fails before any request, so it is told in the snack bar like other trouble with
        // picking, and the banner stays empty.
        QTest::newRow("the picked file is gone") << "avatar" << "" << QSize() << 0 << none << -1 << "" << ""
                                                 << ProfileEditPage::pickerFailedText;
    }

    // Hands a file to the page as the file dialog would, then checks the message, the uploaded
    // part and the picture shown afterwards.
    void pictures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, sentWidth);
        QFETCH(QString, sentName);
        QFETCH(QString, banner);
        QFETCH(QString, snack);
        EditorFixture f;
        const QString path = QStringLiteral("/me/") + kind;
        // With 0 no stub is added and the seeded service answers, which also changes the user's
        // picture.
        if (status) {
            FakeResponse response = FakeResponse::withStatus(status, parsed(answer));
            f.service.on("POST", path, response);
        }
        QVERIFY(f.openEditor());
        // The missing file is a path in the temporary folder that nothing was written to. For the
        // others the format follows the name's ending, so the name and the content agree.
        const QString local = file.isEmpty() ? f.files.filePath(QStringLiteral("gone.png"))
                                             : writePicture(f.files, file, size,
                                                            file.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG");
        // Taken before the upload; the last check compares against it.
        const QString before = kind == QLatin1String("avatar") ? f.page()->avatarUrl() : f.page()->coverUrl();
        f.page()->takePicture(kind, QUrl::fromLocalFile(local));
        QTRY_VERIFY(f.idle());
        QCOMPARE(f.snackBar().message(), snack);
        QCOMPARE(f.banner(), banner);
        if (sentWidth < 0) {
            QCOMPARE(f.service.count("POST", path), 0);
            return;
        }
        QCOMPARE(f.service.count("POST", path), 1);
        const MultipartPart part = f.service.last("POST", path)->parts.first();
        QCOMPARE(part.name, kind);
        QCOMPARE(part.fileName, sentName);
        // Comparing every byte shows that the file was not encoded again; an equal width would not
        // show that.
        if (sentWidth == 0) {
            QFile original(local);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(part.data, original.readAll());
        } else {
            QBuffer buffer;
            buffer.setData(part.data);
            // Reads format and size from the uploaded bytes themselves, so a part merely named
            // .jpg would not pass. The reader opens the buffer on its own.
            QImageReader reader(&buffer);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QCOMPARE(reader.size().width(), sentWidth);
        }
        // The card follows the session's user: a new picture on success,
        // the old one after a failure.
        const QString after = kind == QLatin1String("avatar") ? f.page()->avatarUrl() : f.page()->coverUrl();
        // Here an empty banner means the upload succeeded, as the row of the missing file has
        // already returned. The address must change exactly then.
        QCOMPARE(after != before, banner.isEmpty());
    }

    // While a picture goes up, its area spins and nothing else can start.
    void busyWhileAPictureChanges()
    {
        EditorFixture f;
        QVERIFY(f.openEditor());
        FakeResponse slow = FakeResponse::ok(Json{{"data", anna}});
        // Long enough for the checks below to run while the upload is still under way.
        slow.delayMs = 400;
        f.service.on("POST", "/me/cover", slow);
        f.page()->takePicture(QStringLiteral("cover"),
                              QUrl::fromLocalFile(writePicture(f.files, "c.jpg", QSize(400, 100), "JPG")));
        QTRY_VERIFY(f.shown("coverSpinner"));
        QVERIFY(!f.shown("avatarSpinner"));
        for (const char *control : {"saveButton", "headerSaveButton", "coverButton", "avatarButton"})
            QVERIFY2(!f.prop(control, "enabled").toBool(), control);
        // Called on the page itself, past the disabled buttons: the refusal has to be in save()
        // too, not just in how the buttons look.
        QVERIFY(!f.page()->save());
        f.page()->openPictureSheet(QStringLiteral("avatar"));
        QVERIFY(!f.menu());
        QTRY_VERIFY(f.idle());
        QVERIFY(!f.shown("coverSpinner"));
        QVERIFY(f.prop("saveButton", "enabled").toBool());
        // Counted after the upload has ended, so it also shows that the refused save was not kept
        // back and sent later.
        QCOMPARE(f.patches(), 0);
    }

    // A picture goes up, then the sheet offers its removal, which goes at
    // once; the typed texts stay through both.
    void pictureSheet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("removal");
        QTest::newRow("avatar") << "avatar" << "avatarButton" << "Удалить аватар";
        QTest::newRow("cover") << "cover" << "coverButton" << "Удалить обложку";
    }

    // Walks one picture through its whole life in one editor: no picture, a closed sheet, a failed
    // camera, the gallery, an upload and a removal. The steps build on each other, as removal is
    // offered just when there is a picture.
    void pictureSheet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, button);
        QFETCH(QString, removal);
        EditorFixture f;
        QVERIFY(f.openEditor());
        const QString path = QStringLiteral("/me/") + kind;
        // Asks the page on each call, so the waits below see the address change.
        auto url = [&] { return kind == QLatin1String("avatar") ? f.page()->avatarUrl() : f.page()->coverUrl(); };
        QCOMPARE(url(), QString());
        // An edit that isn't saved. The picture's requests bring a new user into the session, and
        // that must not reset the form.
        f.type("cityField", QStringLiteral("Казань"));

        // Nothing to remove yet. Escape closes the sheet.
        QCOMPARE(f.openSheet(qPrintable(button)), (QStringList{"gallery", "camera"}));
        QTest::keyClick(&f.harness->window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.menu());

        // The desktop has no camera to take one with.
        f.openSheet(qPrintable(button));
        f.chooseInMenu(QStringLiteral("camera"));
        QCOMPARE(f.snackBar().message(), ProfileEditPage::pickerFailedText);

        // The gallery is the platform's file dialog.
        QSignalSpy asked(f.page(), &ProfileEditPage::pickRequested);
        f.openSheet(qPrintable(button));
        f.chooseInMenu(QStringLiteral("gallery"));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toString(), kind);
        // The closing sheet must be gone before the next one opens, or menu() could still find the
        // old one.
        QTRY_VERIFY(!f.menu());
        // The dialog itself is the platform's (none offscreen); the file it
        // hands over comes in below.
        f.page()->takePicture(kind, QUrl::fromLocalFile(writePicture(f.files, "p.png", QSize(200, 200), "PNG")));
        QTRY_VERIFY(!url().isEmpty());

        const QStringList keys = f.openSheet(qPrintable(button));
        QCOMPARE(keys, (QStringList{"gallery", "camera", "remove"}));
        // Removal stands last in the sheet, and its words depend on the kind of picture.
        const QVariantMap entry = f.menu()->property("entries").toList().last().toMap();
        QCOMPARE(entry.value("label").toString(), removal);
        f.chooseInMenu(QStringLiteral("remove"));
        // No confirmation first.
        QVERIFY(!f.dialog());
        QTRY_COMPARE(f.service.count("DELETE", path), 1);
        QTRY_COMPARE(url(), QString());
        QCOMPARE(f.banner(), QString());
        QCOMPARE(f.prop("cityField", "text").toString(), QStringLiteral("Казань"));
        // The pictures go by their own requests and leave no trace in the draft; the city is all
        // that a later save would send.
        QCOMPARE(f.page()->draft()->changes().dump(), Json({{"city", "Казань"}}).dump());
    }

    // ---- the birthday

    void birthdayPickerRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("start");
        // Without a birthday the picker starts twenty years before today, not before the last day
        // allowed: the 15th and not the 14th.
        QTest::newRow("none: twenty years back") << "" << QDate(2006, 6, 15);
        QTest::newRow("a stored day") << "1994-05-17" << QDate(1994, 5, 17);
        QTest::newRow("yesterday") << "2026-06-14" << QDate(2026, 6, 14);
        // Days outside the range move to its nearer end: 1850 to the first day of 1900, today and
        // 2999 to yesterday.
        QTest::newRow("before 1900") << "1850-03-01" << QDate(1900, 1, 1);
        QTest::newRow("today") << "2026-06-15" << QDate(2026, 6, 14);
        QTest::newRow("a future day") << "2999-01-01" << QDate(2026, 6, 14);
    }

    // Checks the two functions behind the sheet directly, with `now` passed in, so neither a
    // screen nor the test clock is needed.
    void birthdayPickerRange()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, start);
        // Half an hour past midnight on purpose. Yesterday is the calendar day before, even though
        // today has hardly begun; in a zone east of Greenwich the date in UTC would still be the
        // 14th and lead to the 13th.
        const QDateTime now(QDate(2026, 6, 15), QTime(0, 30));
        QCOMPARE(ProfileEditPage::lastBirthday(now), QDate(2026, 6, 14));
        const std::optional<QDate> day =
            stored.isEmpty() ? std::nullopt : std::optional<QDate>(QDate::fromString(stored, Qt::ISODate));
        QCOMPARE(ProfileEditPage::birthdayPickerStart(day, now), start);
    }

    // The sheet opens on a stored day outside its range at the range's end,
    // and the day picked there replaces the field's.
    void birthdaySheet_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("opensOn");
        QTest::newRow("a birthday") << "1994-05-17" << "17 мая 1994" << QDate(1994, 5, 17);
        QTest::newRow("none") << "" << "Не указан" << QDate(2006, 6, 15);
        QTest::newRow("stored before 1900") << "1850-03-01" << "1 марта 1850" << QDate(1900, 1, 1);
    }

    // Follows a birthday from the form through the sheet to the request. For the day stored in
    // 1850 the sheet opens on 1 January 1900, the 5th is picked, and "1900-01-05" is sent.
    void birthdaySheet()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QDate, opensOn);
        // Fixed before the editor exists, so that the range and the starting day are computed from
        // the same known today, 15 June 2026.
        setClockForTesting([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
        // The first name is given because the form refuses to save without one. An empty `stored`
        // becomes a null birthday, which is how the profile says there is none.
        EditorFixture f(false, Json{{"first_name", "Анна"}, {"birthday", stored.isEmpty() ? Json() : Json(stored.toStdString())}});
        f.service.on("PATCH", "/me/profile", FakeResponse::ok(Json{{"data", anna}}));
        QVERIFY(f.openEditor());
        QCOMPARE(f.prop("birthdayText", "text").toString(), shown);
        // There is something to clear just when a birthday is stored.
        QCOMPARE(f.shown("birthdayClear"), !stored.isEmpty());

        f.click("birthdayPick");
        QQuickItem *sheet = f.waitForPopup("dateTimeSheet");
        QVERIFY(sheet);
        // `sheet` is the popup's visual item, while the range and the `submit` call belong to the
        // popup object. That one is found by the same name and by being open.
        QObject *popup = nullptr;
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("dateTimeSheet")))
            if (found->property("opened").toBool())
                popup = found;
        QVERIFY(popup);
        QCOMPARE(popup->property("firstDay").toString(), QStringLiteral("1900-01-01"));
        QCOMPARE(popup->property("lastDay").toString(), QStringLiteral("2026-06-14"));
        QCOMPARE(popup->property("withTime").toBool(), false);
        QVERIFY(!findVisibleItem(sheet, "hourField"));
        QCOMPARE(popup->property("initial").toDateTime().date(), opensOn);

        // The 5th of the month it opened on.
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, "day_5"), "clicked"));
        QVERIFY(QMetaObject::invokeMethod(popup, "submit"));
        // Month and year come from the day the sheet opened on, so a wrong starting month fails
        // here as well.
        const QDate picked(opensOn.year(), opensOn.month(), 5);
        static const QLocale russian(QLocale::Russian);
        // The Russian locale writes the month in the form used with a day, as in "5 мая 1994",
        // which is what the field shows.
        QTRY_COMPARE(f.prop("birthdayText", "text").toString(), russian.toString(picked, QStringLiteral("d MMMM yyyy")));
        f.click("saveButton");
        QTRY_COMPARE(f.patches(), 1);
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->value("birthday", std::string()),
                 picked.toString(Qt::ISODate).toStdString());
    }

    // A year decades back is chosen at once: the month's title opens the
    // years, in sight of the one shown, and the day is then picked in the
    // year chosen.
    void birthdayYearChosenDirectly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shownYear");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("sent");
        QTest::newRow("none: twenty years back") << "" << 2006 << "Июнь 1990" << "5 июня 1990" << "1990-06-05";
        QTest::newRow("a stored day") << "1994-05-17" << 1994 << "Май 1990" << "5 мая 1990" << "1990-05-05";
    }

    // Goes from the month's title to the years and from there to a day. Choosing a year must keep
    // the month: June 2006 becomes June 1990, and the 5th is then sent as "1990-06-05".
    void birthdayYearChosenDirectly()
    {
        QFETCH(QString, stored);
        QFETCH(int, shownYear);
        QFETCH(QString, title);
        QFETCH(QString, picked);
        QFETCH(QString, sent);
        setClockForTesting([] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
        EditorFixture f(false, Json{{"first_name", "Анна"}, {"birthday", stored.isEmpty() ? Json() : Json(stored.toStdString())}});
        f.service.on("PATCH", "/me/profile", FakeResponse::ok(Json{{"data", anna}}));
        QVERIFY(f.openEditor());
        f.click("birthdayPick");
        QQuickItem *sheet = f.waitForPopup("dateTimeSheet");
        QVERIFY(sheet);
        QVERIFY(!findVisibleItem(sheet, "yearGrid"));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, "yearToggle"), "clicked"));
        QQuickItem *grid = findVisibleItem(sheet, "yearGrid");
        // The grid may appear a moment after the click, so the lookup is repeated and assigned
        // until it finds something. The lambda below holds `grid` by reference and needs it
        // non-null.
        QTRY_VERIFY((grid = findVisibleItem(sheet, "yearGrid")));
        // The years open with the one shown in sight, not only made.
        const auto inSight = [&grid](const QString &name) {
            QQuickItem *cell = findVisibleItem(grid, name);
            if (!cell)
                return false;
            // Puts the cell into the grid's own coordinates, where the visible part runs from 0 to
            // its height. A cell cut off at either edge doesn't count as in sight.
            const QRectF at = cell->mapRectToItem(grid, QRectF(0, 0, cell->width(), cell->height()));
            return at.top() >= 0 && at.bottom() <= grid->height();
        };
        QTRY_VERIFY(inSight(QStringLiteral("year_%1").arg(shownYear)));
        // As a wheel or a drag would bring it into sight.
        QVERIFY(QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, 1990 - 1900), Q_ARG(int, 0)));
        // When the cell doesn't appear, the message tells how far the grid had scrolled and how
        // large it was.
        QTRY_VERIFY2(findItem(sheet, "year_1990"),
                     qPrintable(QStringLiteral("contentY %1 of %2, %3 × %4")
                                    .arg(grid->property("contentY").toReal())
                                    .arg(grid->property("contentHeight").toReal())
                                    .arg(grid->width())
                                    .arg(grid->height())));
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, "year_1990"), "clicked"));
        QTRY_VERIFY(!findVisibleItem(sheet, "yearGrid"));
        QCOMPARE(findItem(sheet, "monthTitle")->property("text").toString(), title);
        QVERIFY(QMetaObject::invokeMethod(findItem(sheet, "day_5"), "clicked"));
        QObject *popup = nullptr;
        for (QObject *found : findAll(f.harness->window().contentItem(), QStringLiteral("dateTimeSheet")))
            if (found->property("opened").toBool())
                popup = found;
        QVERIFY(popup);
        QVERIFY(QMetaObject::invokeMethod(popup, "submit"));
        QTRY_COMPARE(f.prop("birthdayText", "text").toString(), picked);
        f.click("saveButton");
        QTRY_COMPARE(f.patches(), 1);
        QCOMPARE(f.service.last("PATCH", "/me/profile")->json->value("birthday", std::string()), sent.toStdString());
    }

    // ---- the interests

    void interestStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the service's words") << 503 << QByteArray(R"({"message":"Сервис недоступен"})")
                                             << "Сервис недоступен";
        // The list parses as JSON, but "slug" is a number where text is expected. The page shows
        // its own words for that.
        QTest::newRow("a broken answer") << 200 << QByteArray(R"({"data":[{"id":1,"name":"Кино","slug":5}]})")
                                         << ProfileEditPage::interestsFailedText;
        QTest::newRow("a refusal without words") << 500 << QByteArray(R"({"message":""})")
                                                 << ProfileEditPage::interestsFailedText;
    }

    // Takes the list from loading through a failure to a successful retry. What the profile has
    // selected must hold through all of it, since it doesn't come from the list.
    void interestStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        EditorFixture f;
        FakeResponse slow = FakeResponse::withStatus(status, parsed(answer));
        // Holds the answer back so that the loading state lasts long enough to be seen.
        slow.delayMs = 300;
        f.service.on("GET", "/interests", slow);
        QVERIFY(f.openEditor());
        QTRY_VERIFY(f.shown("interestsLoading"));
        QTRY_VERIFY(f.shown("interestsFailure"));
        QCOMPARE(f.prop("interestsFailure", "text").toString(), failure);
        // Three are selected in the profile, and the count stands although no list has arrived.
        QCOMPARE(f.prop("interestsSection", "subtitle").toString(), QStringLiteral("Выбрано: 3"));

        // Replaces the failing stub, so the retry gets this short list: one interest that is
        // selected, 1, and one that isn't, 4.
        f.service.on("GET", "/interests",
                     FakeResponse::ok(Json{{"data", {{{"id", 1}, {"name", "Кино"}}, {{"id", 4}, {"name", "Книги"}}}}}));
        f.click("interestsRetry");
        QTRY_VERIFY(f.shown("interest:4"));
        QVERIFY(!f.shown("interestsFailure"));
        QCOMPARE(f.prop("interest:1", "selected").toBool(), true);
        QCOMPARE(f.prop("interest:4", "selected").toBool(), false);
        f.click("interest:4");
        QCOMPARE(f.prop("interest:4", "selected").toBool(), true);
        // Four, although the list shows two: 2 and 12 are still selected even though this answer
        // doesn't name them.
        QCOMPARE(f.prop("interestsSection", "subtitle").toString(), QStringLiteral("Выбрано: 4"));
    }

    // ---- leaving

    void leavingDropsTheWorkingCopy_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a text") << "statusField=Другой статус";
        QTest::newRow("a selection") << "genderField=male";
        QTest::newRow("an interest") << "click=interest:3";
        QTest::newRow("the birthday") << "click=birthdayClear";
    }

    // Makes one edit, goes back, and opens the editor again in the same session. Neither the
    // service nor the second editor may know of the edit.
    void leavingDropsTheWorkingCopy()
    {
        QFETCH(QString, edit);
        EditorFixture f;
        QVERIFY(f.openEditor());
        QTRY_VERIFY(f.shown("interest:3"));
        const QString target = edit.section(QLatin1Char('='), 0, 0);
        const QString value = edit.section(QLatin1Char('='), 1);
        if (target == QLatin1String("click"))
            f.click(qPrintable(value));
        else if (target == QLatin1String("genderField"))
            f.choose("genderField", value);
        else
            f.type(qPrintable(target), value);
        // Proves that the edit reached the draft. Otherwise the clean second editor would show
        // nothing.
        QVERIFY(!f.page()->draft()->changes().empty());

        // Back, without a question and without a request.
        f.click("headerBack");
        QCOMPARE(f.moves.last(), QStringLiteral("pop"));
        QVERIFY(!f.dialog());
        // The recorded navigator only notes the pop, so the test removes the screen itself, as
        // leaving would. The session and its container stay.
        delete f.screen;
        QTest::qWait(50);
        QCOMPARE(f.patches(), 0);

        // Opened again, the editor starts from the profile as it is.
        QVERIFY(f.open(QStringLiteral("ProfileEditScreen.qml")));
        QVERIFY(f.page());
        QCOMPARE(f.page()->draft()->changes().dump(), Json::object().dump());
        QCOMPARE(f.prop("statusField", "text").toString(), QStringLiteral("Учусь фотографировать город"));
        QCOMPARE(f.page()->gender().toString(), QStringLiteral("female"));
        QCOMPARE(f.prop("birthdayText", "text").toString(), QStringLiteral("17 мая 1994"));
    }

    // ---- the keyboard

    // Tab reaches every control, in the order they stand, and each is named
    // for assistive technology.
    void everyControlIsReachedByTab()
    {
        // Presses Tab until the focus comes round to where it began, noting the controls on the
        // way, and then compares their order with the expected one.
        EditorFixture f;
        QVERIFY(f.openEditor());
        QTRY_VERIFY(f.shown("interest:1"));
        // In the order they stand on the screen. Of the interests two are enough, as controls
        // reached in between that aren't listed do no harm.
        const QStringList expected{"headerBack", "headerSaveButton", "coverButton", "avatarButton",
                                   "firstNameField", "lastNameField", "usernameField", "phoneField",
                                   "statusField", "bioField", "occupationField", "websiteField",
                                   "genderField", "relationshipField", "cityField", "hometownField",
                                   "birthdayPick", "birthdayClear", "interest:1", "interest:2",
                                   "musicField", "moviesField", "booksField", "saveButton"};
        QQuickWindow &window = f.harness->window();
        window.requestActivate();
        f.screen->forceActiveFocus();
        QStringList reached;
        QStringList unnamed;
        // A bound, so that the test ends even if the focus never returns to the first control.
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *item = window.activeFocusItem();
            if (!item)
                break;
            // The control as the screen names it: a field's box or a select
            // field's drop-down counts as the field.
            QString name;
            // Climbs from the focused item towards the window. The nearest name serves as a
            // fallback, but a name from the expected list wins, so the box inside "bioField" is
            // noted as "bioField".
            for (QQuickItem *p = item; p; p = p->parentItem()) {
                if (name.isEmpty())
                    name = p->objectName();
                if (expected.contains(p->objectName())) {
                    name = p->objectName();
                    break;
                }
            }
            // Back at the first control: the round is complete.
            if (!reached.isEmpty() && name == reached.first())
                break;
            // A control with several stops of its own is noted once, at the first.
            if (!reached.contains(name))
                reached << name;
            // Asks the focused item itself and not the control around it, since that is what
            // assistive technology reads out. A name of blanks counts as none.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << name;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(','))));
        int at = -1;
        for (const QString &name : expected) {
            // Each position must lie beyond the one before. A control that was not reached gives
            // -1, which is never greater than `at`, so the same check catches both a missing
            // control and a wrong order.
            const int found = int(reached.indexOf(name));
            QVERIFY2(found > at, qPrintable(name + QStringLiteral(" in ") + reached.join(QLatin1Char(','))));
            at = found;
        }
    }
};

// Provides main() with an application object, which the screens need. The moc file follows because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestProfileEditScreen)
#include "tst_profile_edit_screen.moc"
