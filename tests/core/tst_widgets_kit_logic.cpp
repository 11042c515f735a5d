// Seed gradients, initials, count texts, select-field entries and the limit
// of a text field of several lines, of the kit.

#include "core/models/profile_options.h"
#include "core/widgets/kit_logic.h"
#include "core/widgets/text_limit.h"

#include <QtTest>

#include <limits>

using pelm::KitLogic;

// Checks the pure functions behind the widget kit by comparing fixed inputs with exact results.
// Most slots take rows from the _data slot of the same name and call a static KitLogic function
// ending in For; the avatar and cover tests also call the instance method that hands the colours
// over as a QVariantList. Length limits are tested in two forms: overflowFor gets a cursor and
// returns the range to cut, while TextLimit::fitted gets only the two texts and returns the
// shortened one. The select tests share mapOptions, so its order and values fix the indexes they
// expect.
class TestWidgetsKitLogic : public QObject {
    Q_OBJECT

private slots:
    void avatarGradient_data();
    void avatarGradient();
    void groupGradient_data();
    void groupGradient();
    void coverGradient_data();
    void coverGradient();
    void groupInitial_data();
    void groupInitial();
    void squareInitials_data();
    void squareInitials();
    void countText_data();
    void countText();
    void plainText_data();
    void plainText();
    void overflow_data();
    void overflow();
    void fitted_data();
    void fitted();
    void selectIndex_data();
    void selectIndex();
    void selectItems();
};

void TestWidgetsKitLogic::avatarGradient_data()
{
    // The rows cast their seeds to qint64 because QtTest stores each value under its own type; a
    // plain int in this column would abort the test.
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<QRgb>("start");
    QTest::addColumn<QRgb>("end");
    QTest::newRow("0") << qint64(0) << QRgb(0xFF6366F1) << QRgb(0xFF7C3AED);
    QTest::newRow("1") << qint64(1) << QRgb(0xFFF43F5E) << QRgb(0xFFF97316);
    QTest::newRow("7") << qint64(7) << QRgb(0xFF9333EA) << QRgb(0xFFC026D3);
    // There are eight pairs, so seed 8 comes back to the pair of seed 0.
    QTest::newRow("wraps at 8") << qint64(8) << QRgb(0xFF6366F1) << QRgb(0xFF7C3AED);
    // The sign is dropped before the remainder is taken: -3 picks pair 3. A plain C++ remainder
    // would give -3, which is no index.
    QTest::newRow("negative picks its absolute value") << qint64(-3) << QRgb(0xFF10B981) << QRgb(0xFF0D9488);
    // The absolute value of this seed, 2^63, does not fit in qint64, so negating it as a signed
    // number would overflow. 2^63 divides evenly by 8, hence pair 0.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << QRgb(0xFF6366F1) << QRgb(0xFF7C3AED);
}

void TestWidgetsKitLogic::avatarGradient()
{
    QFETCH(qint64, seed);
    QFETCH(QRgb, start);
    QFETCH(QRgb, end);
    const auto pair = KitLogic::avatarGradientFor(seed);
    QCOMPARE(pair[0], start);
    QCOMPARE(pair[1], end);
    // The list version must carry the same colours as QColor values, start first and end second.
    const QVariantList forQml = KitLogic().avatarGradient(seed);
    QCOMPARE(forQml.size(), 2);
    QCOMPARE(forQml[1].value<QColor>().rgba(), end);
}

void TestWidgetsKitLogic::groupGradient_data()
{
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<QRgb>("start");
    QTest::newRow("0") << qint64(0) << QRgb(0xFF6366F1);
    QTest::newRow("5") << qint64(5) << QRgb(0xFF2DD4BF);
    // This table has six pairs against the eight for avatars, so 6 is the first seed to wrap, and
    // -4 below picks pair 4.
    QTest::newRow("wraps at 6") << qint64(6) << QRgb(0xFF6366F1);
    QTest::newRow("negative") << qint64(-4) << QRgb(0xFFF43F5E);
}

void TestWidgetsKitLogic::groupGradient()
{
    QFETCH(qint64, seed);
    QFETCH(QRgb, start);
    QCOMPARE(KitLogic::groupGradientFor(seed)[0], start);
}

void TestWidgetsKitLogic::coverGradient_data()
{
    QTest::addColumn<qint64>("seed");
    QTest::addColumn<QRgb>("middle");
    QTest::newRow("0") << qint64(0) << QRgb(0xFF8B5CF6);
    // The cover table has six rows of three colours: 7 % 6 is 1, and -7 gives the same row once
    // its sign is dropped.
    QTest::newRow("7 is row 1") << qint64(7) << QRgb(0xFF6366F1);
    QTest::newRow("-7 is row 1 too") << qint64(-7) << QRgb(0xFF6366F1);
    QTest::newRow("5") << qint64(5) << QRgb(0xFF06B6D4);
    // 2^63 leaves a remainder of 2 when divided by 6, so this seed lands on row 2 and not on row 0
    // as it does for avatars.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << QRgb(0xFF14B8A6);
}

void TestWidgetsKitLogic::coverGradient()
{
    QFETCH(qint64, seed);
    QFETCH(QRgb, middle);
    // Index 1 is the middle one of the three colours; it is the only one whose value is compared
    // here.
    QCOMPARE(KitLogic::coverGradientFor(seed)[1], middle);
    const QVariantList forQml = KitLogic().coverGradient(seed);
    QCOMPARE(forQml.size(), 3);
    QCOMPARE(forQml[1].value<QColor>().rgba(), middle);
}

void TestWidgetsKitLogic::groupInitial_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("initial");
    QTest::newRow("word") << "команда" << "К";
    QTest::newRow("surrounding blanks") << "  походы " << "П";
    // An empty result is the signal for having no initial, and a title of blanks and tabs counts
    // as empty too.
    QTest::newRow("empty shows the icon") << "" << "";
    QTest::newRow("blank shows the icon") << " \t " << "";
    // The family is several code points held together by joiners, yet one character to a reader.
    // Taking the first QChar would leave half a surrogate pair.
    QTest::newRow("emoji stays whole") << QString::fromUtf8("👨‍👩‍👧 семья") << QString::fromUtf8("👨‍👩‍👧");
    // The letter and its combining accent are two code points that stay together, and upper-casing
    // must keep the accent.
    QTest::newRow("composed letter") << QString::fromUtf8("e\u0301té") << QString::fromUtf8("E\u0301");
}

void TestWidgetsKitLogic::groupInitial()
{
    QFETCH(QString, title);
    QFETCH(QString, initial);
    QCOMPARE(KitLogic::groupInitialFor(title), initial);
}

void TestWidgetsKitLogic::squareInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("one word") << "горы" << "Г";
    QTest::newRow("two words") << "клуб книг" << "КК";
    // Only the first two words count; the third adds nothing.
    QTest::newRow("three words use two") << "Клуб любителей книг" << "КЛ";
    QTest::newRow("runs of blanks") << "  Клуб \t\n  книг  " << "КК";
    // Unlike groupInitialFor, which returns an empty text here, this function puts a question mark
    // in place of missing initials.
    QTest::newRow("blank") << "   " << "?";
    QTest::newRow("empty") << "" << "?";
}

void TestWidgetsKitLogic::squareInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(KitLogic::squareInitialsFor(name), initials);
}

void TestWidgetsKitLogic::countText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero shows nothing") << 0 << 99 << "";
    QTest::newRow("negative shows nothing") << -5 << 99 << "";
    QTest::newRow("one") << 1 << 99 << "1";
    // The cap itself is still shown as a number; the plus sign starts one above it, so 10 with a
    // cap of 9 reads 9+.
    QTest::newRow("at the cap") << 9 << 9 << "9";
    QTest::newRow("over the cap") << 10 << 9 << "9+";
    QTest::newRow("99 of 99") << 99 << 99 << "99";
    QTest::newRow("100 of 99") << 100 << 99 << "99+";
}

void TestWidgetsKitLogic::countText()
{
    QFETCH(int, count);
    QFETCH(int, max);
    QFETCH(QString, text);
    QCOMPARE(KitLogic::countTextFor(count, max), text);
}

void TestWidgetsKitLogic::plainText_data()
{
    QTest::addColumn<QString>("styled");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain stays") << "Запомнить меня" << "Запомнить меня";
    QTest::newRow("links lose their tags")
        << "Принимаю <a href=\"https://x.example/terms\">соглашение</a>." << "Принимаю соглашение.";
    // The resolved text contains a real "<". Tags therefore have to be taken out before entities
    // are resolved, or "<3" could be mistaken for the start of a tag.
    QTest::newRow("entities resolve") << "Tom &amp; Jerry &lt;3" << "Tom & Jerry <3";
    // The tag, the newline and the run of spaces each end up as a single space, so the words
    // neither stick together nor drift apart.
    QTest::newRow("line breaks become spaces") << "a<br>b\n  c" << "a b c";
    QTest::newRow("empty") << "" << "";
}

void TestWidgetsKitLogic::plainText()
{
    QFETCH(QString, styled);
    QFETCH(QString, plain);
    QCOMPARE(KitLogic::plainTextFor(styled), plain);
}

// What an edit brought beyond the limit is taken out, and only that: the
// text stays as it was wherever the edit was made.
void TestWidgetsKitLogic::overflow_data()
{
    // The cursor stands where it is after the edit, at the end of what was inserted. first and
    // second bound the part to remove, with second excluded; 0 and 0 mean that nothing is removed.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("kept");
    QTest::newRow("typed in the middle of a full text") << "абвгд" << "абXвгд" << 3 << 5 << 2 << 3 << "абвгд";
    QTest::newRow("typed at the end of a full text") << "абвгд" << "абвгдX" << 6 << 5 << 5 << 6 << "абвгд";
    QTest::newRow("typed within the room") << "абв" << "абXв" << 3 << 5 << 0 << 0 << "абXв";
    // Six units against a limit of 5 is one too many. The cut is taken from the end of the paste,
    // just before the cursor at 4, so Z goes and X and Y stay.
    QTest::newRow("a paste that fits in part") << "абв" << "аXYZбв" << 4 << 5 << 3 << 4 << "аXYбв";
    QTest::newRow("a selection typed over") << "абвгд" << "абXгд" << 3 << 5 << 0 << 0 << "абXгд";
    // Replacing one letter with three gives 7 units, 2 over the limit, so the range is 3 to 5 and
    // X remains.
    QTest::newRow("a selection pasted over with more") << "абвгд" << "абXYZгд" << 5 << 5 << 3 << 5 << "абXгд";
    // Comparing the texts cannot tell which of six equal letters is new; only the cursor at 2
    // places the cut at 1 to 2.
    QTest::newRow("a letter typed into a run of it: out where typed") << "ааааа" << "аааааа" << 2 << 5 << 1 << 2
                                                                         << "ааааа";
    // Each emoji takes two UTF-16 units, so the text has 8 and is 3 over. Cutting 5 to 8 would
    // split the first emoji, so the cut starts at 4 and the result is one unit short of the limit.
    QTest::newRow("a character of two units is not split")
        << "абвг" << QStringLiteral("абвг😀😀") << 8 << 5 << 4 << 8 << "абвг";
    // Six units still exceed the limit, but the edit inserted nothing, so there is nothing of its
    // own to take out.
    QTest::newRow("deleting from a text over the limit stands") << "абвгдеж" << "абвдеж" << 3 << 5 << 0 << 0
                                                                 << "абвдеж";
    // The text is 3 over the limit, but only one unit was inserted, so only that one is removed
    // and the older surplus stays.
    QTest::newRow("typing into a text over the limit is refused") << "абвгдеж" << "абвXгдеж" << 4 << 5 << 3 << 4
                                                                   << "абвгдеж";
    // With nothing before the edit, the whole text is new. The cursor at 0 marks no insertion, so
    // the end is cut off.
    QTest::newRow("a text set whole is cut at the limit") << "" << "абвгдеж" << 0 << 5 << 5 << 7 << "абвгд";
    // A limit of 0 means unlimited, not that no text is allowed.
    QTest::newRow("no limit") << "абвгд" << "абXвгд" << 3 << 0 << 0 << 0 << "абXвгд";
}

void TestWidgetsKitLogic::overflow()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(int, limit);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, kept);
    const auto [start, end] = KitLogic::overflowFor(before, after, cursor, limit);
    QCOMPARE(start, first);
    QCOMPARE(end, second);
    // This applies the cut the way a caller would. For the range 0 to 0 it joins an empty left
    // part with the whole text, which leaves the text unchanged.
    QCOMPARE(after.left(start) + after.mid(end), kept);
}

// A form handed a whole text, without a cursor, tells the insertion by what
// the old and the new text share at either end.
void TestWidgetsKitLogic::fitted_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    QTest::newRow("typed in the middle of a full text") << "абвгд" << "абXвгд" << 5 << "абвгд";
    // The texts share two letters at each end, so XYZ is the insertion. Four old letters leave
    // room for one more, and only X is kept.
    QTest::newRow("pasted in the middle, in part") << "абвг" << "абXYZвг" << 5 << "абXвг";
    QTest::newRow("fits") << "абв" << "абXв" << 5 << "абXв";
    // Nothing is shared at either end, so the text counts as wholly new and its first five units
    // are kept, the space included.
    QTest::newRow("a new text keeps its start") << "абв" << "где ещё" << 5 << "где е";
    QTest::newRow("no limit") << "абвгд" << "абXвгд" << 0 << "абXвгд";
}

void TestWidgetsKitLogic::fitted()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    QCOMPARE(pelm::TextLimit::fitted(before, after, limit), kept);
}

namespace {

// The order matters: "friends" at position 1 is what selectIndex and selectItems count on.
QVariantList mapOptions()
{
    return {QVariantMap{{"value", "everyone"}, {"label", "Все"}},
            QVariantMap{{"value", "friends"}, {"label", "Только друзья"}}};
}

} // namespace

void TestWidgetsKitLogic::selectIndex_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("withEmpty");
    QTest::addColumn<int>("index");
    QTest::newRow("known value") << QVariant("friends") << false << 1;
    // The empty entry takes position 0 and moves each option down by one, so "friends" goes from 1
    // to 2. The index thus fits the list that selectItemsFor builds with the same flag.
    QTest::newRow("known value after the empty entry") << QVariant("friends") << true << 2;
    QTest::newRow("unknown value selects nothing") << QVariant("only_me") << false << -1;
    QTest::newRow("unknown value shows the empty entry") << QVariant("only_me") << true << 0;
    QTest::newRow("no value") << QVariant() << false << -1;
    QTest::newRow("no value with the empty entry") << QVariant() << true << 0;
    // The number 1 equals neither option's value, and it must not be taken for a position in the
    // list either.
    QTest::newRow("a number is not its text") << QVariant(1) << false << -1;
}

void TestWidgetsKitLogic::selectIndex()
{
    QFETCH(QVariant, value);
    QFETCH(bool, withEmpty);
    QFETCH(int, index);
    QCOMPARE(KitLogic::selectIndexFor(mapOptions(), value, withEmpty), index);
}

void TestWidgetsKitLogic::selectItems()
{
    const QVariantList items = KitLogic::selectItemsFor(mapOptions(), true, QStringLiteral("Не указан"));
    QCOMPARE(items.size(), 3);
    // The empty entry has a null value, which sets it apart from the options, whose values are
    // texts.
    QVERIFY(items[0].toMap().value("value").isNull());
    QCOMPARE(items[0].toMap().value("label").toString(), QStringLiteral("Не указан"));
    QCOMPARE(items[2].toMap().value("value").toString(), QStringLiteral("friends"));
    QCOMPARE(KitLogic::selectItemsFor(mapOptions(), false, QString()).size(), 2);

    // The option records of the profile forms work as they are.
    QVariantList gadgets;
    // These are ProfileOption values wrapped in QVariant, not maps, so value and label have to be
    // read from the record itself.
    for (const pelm::ProfileOption &option : pelm::ProfileOptions::communityPrivacy())
        gadgets.append(QVariant::fromValue(option));
    QVERIFY(!gadgets.isEmpty());
    const QVariantList fromGadgets = KitLogic::selectItemsFor(gadgets, false, QString());
    QCOMPARE(fromGadgets[0].toMap().value("label").toString(), pelm::ProfileOptions::communityPrivacy()[0].label);
    // Looking up the last value shows that the search passes over records that do not match; with
    // three options the answer would be 2.
    QCOMPARE(KitLogic::selectIndexFor(gadgets, pelm::ProfileOptions::communityPrivacy().last().value, false),
             int(gadgets.size()) - 1);
}

// The guiless main creates only a QCoreApplication, so a test added here must not need windows or
// a screen.
QTEST_GUILESS_MAIN(TestWidgetsKitLogic)
#include "tst_widgets_kit_logic.moc"
