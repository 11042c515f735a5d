/*
 * Pins how JSON values become numbers, flags, dates, lists, typed fields and pages, and how
 * relative addresses and base URL candidates are resolved. Qt Test feeds a slot from the one with
 * the same name plus `_data`: the columns declared there are fetched by name, once per row. Two
 * outcomes for bad input are kept apart throughout: lenient readers give an empty result or drop
 * the element, while strict field readers throw `FormatError`. The base URL set before the first
 * test is shared state that the address checks depend on.
 */
#include "core/config/env.h"
#include "core/models/json_utils.h"
#include "core/models/paginated.h"

#include <QTest>

using namespace pelm;

Q_DECLARE_METATYPE(pelm::Json)

namespace {
// Malformed text throws from the parser itself, so a typo in a literal fails the test before the
// helper under test is reached.
Json parse(const char *text)
{
    return Json::parse(text);
}

// The smallest model a list or page can be built from. Its id goes through `requiredInt`, so a
// missing or textual id throws, which lets the tests see how a container treats a bad element.
struct Item {
    qint64 id;
    static Item fromJson(const Json &json) { return {field::requiredInt(json, "id")}; }
};
} // namespace

class TestJsonUtils : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Env::overrideBaseUrl(QStringLiteral("https://pelm.test")); }

    // Covers the lenient integer reader. Where `present` is false the value column is a filler and
    // is not compared.
    void parseIntRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("value");
        const auto row = [](const char *tag, const char *json, bool present, qint64 value) {
            QTest::newRow(tag) << QByteArray(json) << present << value;
        };
        row("integer", "7", true, 7);
        // The fraction is dropped, not rounded: 7.9 gives 7, and -2.9 gives -2 where rounding down
        // would give -3.
        row("real truncates", "7.9", true, 7);
        row("negative real truncates toward zero", "-2.9", true, -2);
        row("text", "\"7\"", true, 7);
        row("text with spaces", "\" 7 \"", true, 7);
        row("signed text", "\"-12\"", true, -12);
        row("hex text", "\"0x1F\"", true, 31);
        // Text is stricter than a number here: a real 7.9 is accepted, yet the text "7.0" is
        // refused because the whole string has to read as an integer.
        row("text 7.0", "\"7.0\"", false, 0);
        row("text 12a", "\"12a\"", false, 0);
        row("empty text", "\"\"", false, 0);
        // One above the largest qint64, 9223372036854775807. It must come back as absent, not
        // wrapped or clamped; the next row shows that the lowest value still fits.
        row("text out of range", "\"9223372036854775808\"", false, 0);
        row("text at minimum", "\"-9223372036854775808\"", true, std::numeric_limits<qint64>::min());
        row("null", "null", false, 0);
        row("true", "true", false, 0);
        row("array", "[7]", false, 0);
        row("object", "{\"a\":7}", false, 0);
    }

    void parseIntRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(qint64, value);
        // Parsing from JSON text lets the parser choose the stored kind, so 7, 7.9 and "7" reach
        // `parseInt` as integer, real and string.
        const auto result = parseInt(Json::parse(json.toStdString()));
        QCOMPARE(result.has_value(), present);
        if (present)
            QCOMPARE(*result, value);
    }

    void parseBoolRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        // The literal serves as both row name and input, so a failing row shows the exact JSON
        // that broke.
        for (const char *truthy : {"true", "1", "1.0", "\"1\"", "\"true\""})
            QTest::newRow(truthy) << QByteArray(truthy) << true;
        // Only one counts as true among these numbers, so 2 is false, and the word must be lower
        // case. Unsuitable kinds such as null or an array give false instead of an error.
        for (const char *falsy : {"false", "0", "2", "\"TRUE\"", "\"True\"", "\"yes\"", "\"0\"", "null", "[1]", "{}"})
            QTest::newRow(falsy) << QByteArray(falsy) << false;
    }

    void parseBoolRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(parseBool(Json::parse(json.toStdString())), expected);
    }

    void listCoercions()
    {
        // Elements follow the `parseInt` rules and those without a value are dropped, so the
        // result can be shorter than the input: "x" and null vanish, 3.5 becomes 3.
        QCOMPARE(parseInts(parse(R"([1, "2", "x", null, 3.5])")), (QList<qint64>{1, 2, 3}));
        QCOMPARE(parseInts(parse(R"(["3", 4.7, null, "x"])")), (QList<qint64>{3, 4}));
        // Text is not split on commas, and an object is not read as a list of its values; anything
        // but an array gives an empty list.
        QVERIFY(parseInts(parse(R"("1,2")")).isEmpty());
        QVERIFY(parseInts(parse(R"({"a":1})")).isEmpty());

        // Unlike `parseInts`, nothing is dropped: null becomes the text "null", and 1.0 keeps its
        // fraction so it stays distinct from 1.
        QCOMPARE(parseStrings(parse(R"(["a", 1, null, 1.0, true, 2.5])")),
                 (QStringList{"a", "1", "null", "1.0", "true", "2.5"}));
        // Reals in their usual decimal form, never with an exponent.
        QCOMPARE(parseStrings(parse(R"([1e-7, 1e20, -0.25, 123456.789])")),
                 (QStringList{"0.0000001", "100000000000000000000.0", "-0.25", "123456.789"}));
        QVERIFY(parseStrings(parse(R"("a")")).isEmpty());

        // Elements that are not objects are skipped before the factory sees them, leaving ids 1
        // and 2 out of six entries.
        const auto items = parseList(parse(R"([{"id":1}, 5, "x", {"id":2}, null, [1]])"), &Item::fromJson);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].id, 2);
        QVERIFY(parseList(parse(R"({"id":1})"), &Item::fromJson).isEmpty());
        // An object that the factory rejects is not skipped: the textual id "2" throws, and the
        // whole list is lost with it.
        QVERIFY_THROWS_EXCEPTION(FormatError, parseList(parse(R"([{"id":1}, {"id":"2"}])"), &Item::fromJson));

        QVERIFY(parseMap(parse(R"({"b":1,"a":2})")).has_value());
        // Keys keep the order of the source text; a sorted map would put "a" first.
        QCOMPARE(parseMap(parse(R"({"b":1,"a":2})"))->begin().key(), std::string("b"));
        QVERIFY(!parseMap(parse("[1]")).has_value());
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc") << QByteArray("\"2025-03-05T14:07:00Z\"")
                             << QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::UTC);
        // 14:07 at +03:00 is 11:07 UTC, so the offset has to be applied and not merely skipped.
        QTest::newRow("offset with micros") << QByteArray("\"2025-03-05T14:07:00.000000+03:00\"")
                                            << QDateTime(QDate(2025, 3, 5), QTime(11, 7), Qt::UTC);
        // Without a zone the time is taken as local. The expected value is built as local too, so
        // the row passes in whatever zone the machine uses.
        QTest::newRow("space, local") << QByteArray("\"2025-03-05 14:07:00\"")
                                      << QDateTime(QDate(2025, 3, 5), QTime(14, 7), Qt::LocalTime);
        QTest::newRow("date only, local") << QByteArray("\"2025-03-05\"")
                                          << QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::LocalTime);
        // .1239 s is cut to 123 ms; rounding would give 124.
        QTest::newRow("fraction cut to ms") << QByteArray("\"2025-03-05T14:07:00.1239Z\"")
                                            << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 0, 123), Qt::UTC);
        QTest::newRow("offset without colon") << QByteArray("\"2025-03-05T14:07:00+0300\"")
                                              << QDateTime(QDate(2025, 3, 5), QTime(11, 7), Qt::UTC);
        // A default `QDateTime` is invalid, which is how this and the following rows say that no
        // date may be returned.
        QTest::newRow("leading blank") << QByteArray("\" 2025-03-05T14:07:00Z\"") << QDateTime();
        QTest::newRow("trailing blank") << QByteArray("\"2025-03-05 \"") << QDateTime();
        QTest::newRow("trailing newline") << QByteArray("\"2025-03-05T14:07:00Z\\n\"") << QDateTime();
        QTest::newRow("blank before the zone") << QByteArray("\"2025-03-05T14:07:00 Z\"") << QDateTime();
        QTest::newRow("zone letter on a bare date") << QByteArray("\"2025-03-05Z\"") << QDateTime();
        QTest::newRow("doubled zone letter") << QByteArray("\"2025-03-05T14:07:00ZZ\"") << QDateTime();
        QTest::newRow("garbage") << QByteArray("\"вчера\"") << QDateTime();
        QTest::newRow("impossible day") << QByteArray("\"2025-02-30\"") << QDateTime();
        QTest::newRow("number") << QByteArray("1700000000") << QDateTime();
        QTest::newRow("null") << QByteArray("null") << QDateTime();
    }

    void dates()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, expected);
        const auto result = parseDate(Json::parse(json.toStdString()));
        QCOMPARE(result.has_value(), expected.isValid());
        // Compares instants, so the result may carry a different time zone from the expected value
        // as long as both name the same moment.
        if (result)
            QCOMPARE(result->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void strictKinds()
    {
        // One object holds a key for each kind tested. "n" and "r" differ only in how they are
        // written, which makes 5 an integer and 5.0 a real.
        const Json object = parse(R"({"t":"x","n":5,"r":5.0,"s":"5","b":true,"m":"/a.png","nul":null})");
        QCOMPARE(field::text(object, "t"), std::optional<QString>("x"));
        QCOMPARE(field::text(object, "missing"), std::nullopt);
        // An explicit null reads the same as a missing key, while a present value of the wrong
        // kind throws.
        QCOMPARE(field::text(object, "nul"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(FormatError, field::text(object, "n"));
        QVERIFY_THROWS_EXCEPTION(FormatError, field::requiredText(object, "missing"));
        QCOMPARE(field::requiredInt(object, "n"), 5);
        // No conversion takes place even when it would lose nothing: 5.0 and "5" are both refused,
        // though `lenientInt` below reads each as 5.
        QVERIFY_THROWS_EXCEPTION(FormatError, field::requiredInt(object, "r"));
        QVERIFY_THROWS_EXCEPTION(FormatError, field::requiredInt(object, "s"));
        QCOMPARE(field::strictInt(object, "missing"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(FormatError, field::strictInt(object, "r"));
        QVERIFY_THROWS_EXCEPTION(FormatError, field::strictInt(object, "s"));
        QCOMPARE(field::lenientInt(object, "r"), std::optional<qint64>(5));
        QCOMPARE(field::lenientInt(object, "s", 0), 5);
        QCOMPARE(field::strictBool(object, "b"), std::optional<bool>(true));
        QVERIFY_THROWS_EXCEPTION(FormatError, field::strictBool(object, "n"));
        QVERIFY(field::trueOnly(object, "b"));
        // Unlike `strictBool`, a number here gives false instead of throwing.
        QVERIFY(!field::trueOnly(object, "n"));
        QCOMPARE(field::media(object, "m"), std::optional<QString>("https://pelm.test/a.png"));
        QVERIFY_THROWS_EXCEPTION(FormatError, field::media(object, "n"));
        // A non-object reads as if every key were absent.
        QCOMPARE(field::text(Json::array(), "t"), std::nullopt);
    }

    void absoluteAddresses_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading slash") << "/storage/a.jpg" << "https://pelm.test/storage/a.jpg";
        QTest::newRow("no slash") << "storage/a.jpg" << "https://pelm.test/storage/a.jpg";
        QTest::newRow("https") << "https://cdn.test/a.jpg" << "https://cdn.test/a.jpg";
        QTest::newRow("http") << "http://cdn.test/a.jpg" << "http://cdn.test/a.jpg";
        // Empty stays empty; joining it to the base would turn "no address" into the address of
        // the site root.
        QTest::newRow("empty") << "" << "";
        // Two leading slashes are not taken as naming another host: the text is appended to the
        // base as it stands.
        QTest::newRow("two slashes") << "//x/a" << "https://pelm.test//x/a";
    }

    void absoluteAddresses()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(Env::absolute(input), expected);
        QCOMPARE(Env::absolute(std::optional<QString>()), std::nullopt);
    }

    void baseUrlOverride_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("expected");
        // The trailing slash is removed from an accepted address.
        QTest::newRow("http local") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080";
        QTest::newRow("http localhost") << "http://localhost:8080" << "http://localhost:8080";
        QTest::newRow("http loopback v6") << "http://[::1]:8080" << "http://[::1]:8080";
        QTest::newRow("http loopback range") << "http://127.0.0.2" << "http://127.0.0.2";
        QTest::newRow("https") << "https://pelm.example" << "https://pelm.example";
        // Plain http is accepted for loopback hosts only; an empty expected value means refusal.
        QTest::newRow("http remote") << "http://pelm.example" << "";
        QTest::newRow("http remote address") << "http://10.0.0.5:8080" << "";
        // The host must be a loopback address as a whole, so matching on the prefix "127." would
        // wrongly let this one through.
        QTest::newRow("http host named like loopback") << "http://127.0.0.1.example" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("no host") << "https://" << "";
        QTest::newRow("with query") << "https://a.example/?x=1" << "";
        QTest::newRow("with credentials") << "https://u:p@a.example" << "";
    }

    void baseUrlOverride()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, expected);
        QString error;
        const auto result = Env::validateBaseUrl(candidate, &error);
        QCOMPARE(result.value_or(QString()), expected);
        // The error text must be set exactly when the candidate is refused, and stay empty when it
        // is accepted.
        QCOMPARE(error.isEmpty(), !expected.isEmpty());
    }

    void pages()
    {
        // An object without data or meta is still a valid page: no items, page 1 of 1, and
        // therefore nothing more to load.
        const auto empty = Paginated<Item>::fromJson(Json::object(), &Item::fromJson);
        QVERIFY(empty.data.isEmpty());
        QCOMPARE(empty.meta, (PageMeta{1, 1, 15, 0}));
        QVERIFY(!empty.hasMore());

        // The page number arrives as text and is still read as 2. With 5 as the last page,
        // `hasMore` is true, and the values absent from meta keep their defaults of 15 and 0.
        const auto more = Paginated<Item>::fromJson(
            parse(R"({"data":[{"id":3}],"meta":{"current_page":"2","last_page":5},"unread":4})"), &Item::fromJson);
        QVERIFY(more.hasMore());
        QCOMPARE(more.meta, (PageMeta{2, 5, 15, 0}));
        // Keys outside data and meta stay reachable through `raw`.
        QCOMPARE(more.raw->at("unread").get<int>(), 4);

        // One item without an id fails the whole page instead of shortening it.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 Paginated<Item>::fromJson(parse(R"({"data":[{"name":"x"}]})"), &Item::fromJson));
    }
};

QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_json_utils.moc"
