/*
 * Compares the light and dark colour sets with fixed values, blends them at chosen points, and
 * switches Theme objects between modes. The data flows one way: AppColors holds the sets, lerp()
 * mixes two of them, Theme picks or blends a set for its mode, and ThemePalette hands the colours
 * to QML by name. Most tests use the sets directly or a Theme of their own, so they do not depend
 * on each other's mode. The first test is different: it goes through the shared provider container
 * and checks that QML follows the mode stored there.
 */
#include "support/qml_harness.h"
#include "support/test_support.h"
#include "core/providers/root_providers.h"
// The colour sets, their blending and the theme's mode switching.

#include "theme/app_colors.h"
#include "theme/theme.h"

#include <QSignalSpy>
#include <QtTest>

using pelm::AppColors;
using pelm::BoxShadow;
using pelm::Theme;

// The first test is written inside the class and the others below it. A slot ending in _data fills
// the rows for the test of the same name.
class TestWidgetsTheme : public QObject {
    Q_OBJECT

private slots:
    void qmlSingletonFollowsTheStoredMode()
    {
        // QML must get the application's theme, the one that follows the
        // stored mode, not an instance of its own.
        auto &notifier = pelm::ProviderContainer::instance().read(pelm::themeModeProvider);
        // The probe binds a plain property to Theme.isDark, so the test sees what QML sees. A
        // separate instance made for QML would ignore the notifier and leave the probe unchanged.
        pelm::testing::QmlHarness harness;
        QObject *probe = harness.createFromText("import QtQuick\nimport Pelm\nQtObject { property bool dark: Theme.isDark }");
        QVERIFY2(probe, qPrintable(harness.lastErrors.join(QLatin1Char('\n'))));
        pelm::testing::await(notifier.set(pelm::ThemeMode::Dark));
        // Waiting for the stored mode does not mean the binding has run, so the result is polled.
        // Going dark and then light makes at least one of the two steps a real change, whatever
        // mode was stored before.
        QTRY_VERIFY(probe->property("dark").toBool());
        pelm::testing::await(notifier.set(pelm::ThemeMode::Light));
        QTRY_VERIFY(!probe->property("dark").toBool());
    }

    void roles_data();
    void roles();
    void fixedGradientsAndShadows();
    void lerpEnds_data();
    void lerpEnds();
    void lerpShadowListsOfUnequalLength();
    void lerpWithSomethingElse();
    void modeSwitch_data();
    void modeSwitch();
    void transitionBlends();
    void toggleMakesSystemExplicit();
};

void TestWidgetsTheme::roles_data()
{
    // The role travels as an int and is cast back in the test, which saves registering the enum as
    // a column type.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRgb>("light");
    QTest::addColumn<QRgb>("dark");
    QTest::newRow("background") << int(AppColors::Background) << "background" << QRgb(0xFFEEF0F4) << QRgb(0xFF0A0D14);
    QTest::newRow("surface") << int(AppColors::Surface) << "surface" << QRgb(0xFFFFFFFF) << QRgb(0xFF141925);
    QTest::newRow("textFaint") << int(AppColors::TextFaint) << "textFaint" << QRgb(0xFF9CA3AF) << QRgb(0xFF6B7280);
    // The values are written as alpha, red, green, blue, and the alpha is part of the comparison.
    // Border, for example, has alpha 0x14, or 20 of 255, over a dark base in one set and over
    // white in the other.
    QTest::newRow("border") << int(AppColors::Border) << "border" << QRgb(0x140F172A) << QRgb(0x14FFFFFF);
    QTest::newRow("glassStrong") << int(AppColors::GlassStrong) << "glassStrong" << QRgb(0xD6FFFFFF) << QRgb(0xDB181E2C);
    QTest::newRow("hover") << int(AppColors::Hover) << "hover" << QRgb(0xFFF9FAFB) << QRgb(0x0DFFFFFF);
    QTest::newRow("accentSoft") << int(AppColors::AccentSoft) << "accentSoft" << QRgb(0xFFEEF2FF) << QRgb(0x266366F1);
    QTest::newRow("accentInk") << int(AppColors::AccentInk) << "accentInk" << QRgb(0xFF4338CA) << QRgb(0xFFFFFFFF);
    QTest::newRow("otherBubbleBorder") << int(AppColors::OtherBubbleBorder) << "otherBubbleBorder"
                                       << QRgb(0x0F0F172A) << QRgb(0x0FFFFFFF);
    QTest::newRow("chatPattern") << int(AppColors::ChatPattern) << "chatPattern" << QRgb(0x294F46E5) << QRgb(0x1F94A3B8);
    QTest::newRow("danger") << int(AppColors::Danger) << "danger" << QRgb(0xFFDC2626) << QRgb(0xFFF87171);
}

void TestWidgetsTheme::roles()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QRgb, light);
    QFETCH(QRgb, dark);
    const auto r = AppColors::Role(role);
    // The role's name doubles as the property name on the palette further down, so a renamed or
    // reordered role shows up here instead of as a missing colour in QML.
    QCOMPARE(QString::fromLatin1(AppColors::roleName(r)), name);
    QCOMPARE(AppColors::light().at(r).rgba(), light);
    QCOMPARE(AppColors::dark().at(r).rgba(), dark);

    // QML reads the same role by name.
    pelm::ThemePalette palette;
    palette.setSet(AppColors::dark());
    QCOMPARE(palette.property(qPrintable(name)).value<QColor>().rgba(), dark);
}

void TestWidgetsTheme::fixedGradientsAndShadows()
{
    QCOMPARE(AppColors::light().ownBubbleGradient()[0].rgba(), QRgb(0xFF6366F1));
    QCOMPARE(AppColors::dark().ownBubbleGradient()[1].rgba(), QRgb(0xFF4F46E5));
    QCOMPARE(AppColors::dark().otherBubbleGradient()[0].rgba(), QRgb(0xFF252C3C));
    // The sizes are compared before entries are read by index. A failed QCOMPARE leaves the test,
    // so the access to entry 2 below is not reached with a shorter list.
    QCOMPARE(AppColors::light().cardShadow().size(), 3);
    QCOMPARE(AppColors::dark().cardShadow().size(), 2);
    QCOMPARE(AppColors::light().floatingShadow().size(), 2);
    QCOMPARE(AppColors::dark().floatingShadow().size(), 3);
    // The first entry of each list is the hairline: spread 1, no blur.
    for (const AppColors *set : {&AppColors::light(), &AppColors::dark()}) {
        QCOMPARE(set->cardShadow().first().spreadRadius, 1.0);
        QCOMPARE(set->cardShadow().first().blurRadius, 0.0);
    }
    const BoxShadow drop = AppColors::light().cardShadow()[2];
    QCOMPARE(drop.color.rgba(), QRgb(0x290F172A));
    QCOMPARE(drop.offset, QPointF(0, 8));
    QCOMPARE(drop.blurRadius, 24.0);
    QCOMPARE(drop.spreadRadius, -14.0);
}

void TestWidgetsTheme::lerpEnds_data()
{
    QTest::addColumn<qreal>("t");
    QTest::newRow("start") << 0.0;
    QTest::newRow("end") << 1.0;
}

void TestWidgetsTheme::lerpEnds()
{
    QFETCH(qreal, t);
    const AppColors blended = AppColors::light().lerp(AppColors::dark(), t);
    // The rows hold exactly 0.0 and 1.0, so comparing a floating-point number with 0 is exact
    // here.
    const AppColors &expected = t == 0 ? AppColors::light() : AppColors::dark();
    // Colours are compared one at a time and not as whole sets, because a blend keeps the longer
    // of two shadow lists and so can differ from its target in length. For the same reason just
    // the first floating shadow is compared, which both sets have.
    for (int i = 0; i < AppColors::RoleCount; ++i)
        QCOMPARE(blended.at(AppColors::Role(i)).rgba(), expected.at(AppColors::Role(i)).rgba());
    QCOMPARE(blended.otherBubbleGradient()[0].rgba(), expected.otherBubbleGradient()[0].rgba());
    QCOMPARE(blended.otherBubbleGradient()[1].rgba(), expected.otherBubbleGradient()[1].rgba());
    QCOMPARE(blended.floatingShadow().first().color.rgba(), expected.floatingShadow().first().color.rgba());
}

void TestWidgetsTheme::lerpShadowListsOfUnequalLength()
{
    const BoxShadow lightDrop = AppColors::light().cardShadow()[2];
    const AppColors half = AppColors::light().lerp(AppColors::dark(), 0.5);
    QCOMPARE(half.cardShadow().size(), 3);
    // The first two entries blend pairwise.
    const BoxShadow second = half.cardShadow()[1];
    // Each number is the mean of the two lists' second entries: a vertical offset of 5.5 means the
    // two offsets add up to 11, a blur of 15 means 30, and a spread of -7 means -14.
    QCOMPARE(second.offset, QPointF(0, 5.5));
    QCOMPARE(second.blurRadius, 15.0);
    QCOMPARE(second.spreadRadius, -7.0);
    // The third only exists in the light list: it fades out with t.
    const BoxShadow fading = half.cardShadow()[2];
    // The light entry has alpha 0x29, which is 41. Half of it is 20.5, rounded to 21, and its blur
    // of 24 becomes 12. At t = 1 the entry is still in the list, but with alpha and blur at 0.
    QCOMPARE(fading.color.alpha(), qRound(lightDrop.color.alpha() * 0.5));
    QCOMPARE(fading.blurRadius, 12.0);
    const BoxShadow gone = AppColors::light().lerp(AppColors::dark(), 1.0).cardShadow()[2];
    QCOMPARE(gone.color.alpha(), 0);
    QCOMPARE(gone.blurRadius, 0.0);
    // And the other way round, a missing entry fades in.
    const AppColors quarter = AppColors::dark().lerp(AppColors::light(), 0.25);
    // Blending towards light, the entry gains strength with t: 41 * 0.25 = 10.25, which rounds to
    // 10.
    QCOMPARE(quarter.cardShadow()[2].color.alpha(), qRound(lightDrop.color.alpha() * 0.25));
}

void TestWidgetsTheme::lerpWithSomethingElse()
{
    const AppColors &light = AppColors::light();
    // A variant that holds no colour set, or nothing at all, leaves the set as it was, whatever t
    // is. A variant that does hold one blends like the typed overload.
    QVERIFY(light.lerp(QVariant(42), 0.5) == light);
    QVERIFY(light.lerp(QVariant(), 0.5) == light);
    const AppColors blended = light.lerp(QVariant::fromValue(AppColors::dark()), 1.0);
    QCOMPARE(blended.at(AppColors::Surface).rgba(), AppColors::dark().at(AppColors::Surface).rgba());
}

void TestWidgetsTheme::modeSwitch_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << "dark" << "dark" << true;
    QTest::newRow("light") << "light" << "light" << false;
    // The offscreen platform's palette is light.
    QTest::newRow("system") << "system" << "system" << false;
    QTest::newRow("unknown reads as system") << "sepia" << "system" << false;
}

void TestWidgetsTheme::modeSwitch()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QFETCH(bool, dark);
    Theme theme(nullptr);
    // The theme is first moved to dark and back to light, so the tested mode is applied over an
    // explicit one. An unknown name must then replace "light" with "system"; if it were ignored,
    // the mode would stay "light".
    theme.setModeImmediately(QStringLiteral("dark"));
    theme.setModeImmediately(QStringLiteral("light"));
    theme.setModeImmediately(mode);
    QCOMPARE(theme.mode(), stored);
    QCOMPARE(theme.isDark(), dark);
    QVERIFY(theme.appColors() == (dark ? AppColors::dark() : AppColors::light()));
}

void TestWidgetsTheme::transitionBlends()
{
    Theme theme(nullptr);
    theme.setModeImmediately(QStringLiteral("light"));
    QList<QRgb> seen;
    // Records the background at each change notice. The connection is made after the starting mode
    // is set, so the list holds just the steps of the transition.
    connect(theme.colors(), &pelm::ThemePalette::changed, this,
            [&] { seen.append(theme.colors()->background().rgba()); });
    theme.setMode(QStringLiteral("dark"));
    // The mode switches at once while the colours are still on their way, so isDark() is checked
    // without waiting and the colours are polled for up to a second.
    QVERIFY(theme.isDark());
    QTRY_VERIFY_WITH_TIMEOUT(theme.appColors() == AppColors::dark(), 1000);
    // The colours moved through blends rather than jumping.
    const QRgb from = AppColors::light().at(AppColors::Background).rgba();
    const QRgb to = AppColors::dark().at(AppColors::Background).rgba();
    // At least one recorded colour has to be neither end. This also fails on an empty list, so
    // last() below has an entry to return.
    QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [&](QRgb c) { return c != from && c != to; }));
    QCOMPARE(seen.last(), to);
}

void TestWidgetsTheme::toggleMakesSystemExplicit()
{
    Theme theme(nullptr);
    theme.setModeImmediately(QStringLiteral("system"));
    // The system palette counts as light here, so the first toggle goes to the opposite of what is
    // shown and stores "dark". The next one stores "light" and does not return to "system".
    QVERIFY(!theme.isDark());
    theme.toggle();
    QCOMPARE(theme.mode(), QStringLiteral("dark"));
    theme.toggle();
    QCOMPARE(theme.mode(), QStringLiteral("light"));
}

QTEST_MAIN(TestWidgetsTheme)
#include "tst_widgets_theme.moc"
