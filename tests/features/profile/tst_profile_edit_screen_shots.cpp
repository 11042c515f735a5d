// Renders the own profile's editor over the seeded fake service — as it
// opens, at the personal details, scrolled down to the interests and
// favourites, with the local checks failed, with a refusal above the form,
// and with the birthday's sheet showing its years — in both themes, wide and narrow, to PNG files under $PELM_SHOT_DIR
// for a look by eye. Skipped when it is unset.
#include "features/profile/presentation/profile_edit_page.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

// Drives one editor page through six states and hands each to renderShots, which gets a callback
// that creates the view and another that puts it into the wanted state. Each data row carries a
// variant string that picks the branch in that second callback and also ends the shot's name. The
// fake service has to be current and seeded before the view is created, and the refusal is
// registered then too, ahead of the save that triggers it.
class TestProfileEditScreenShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        // The column's name and type must match the QFETCH in render(). "opened" matches no branch
        // there, so it shows the page untouched.
        QTest::addColumn<QString>("variant");
        QTest::newRow("opened") << "opened";
        QTest::newRow("details") << "details";
        QTest::newRow("scrolled") << "scrolled";
        QTest::newRow("checks") << "checks";
        QTest::newRow("refused") << "refused";
        QTest::newRow("years") << "years";
    }

    void render()
    {
        // QSKIP leaves the function at once, so without a directory no service is set up; this
        // runs again for each row.
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, variant);
        noProxy();
        FakeService service;
        service.makeCurrent();
        installSeededInbox(service, QStringLiteral("token"));
        installPeople(service, annaBehind(QStringLiteral("token")));
        if (variant == QLatin1String("refused")) {
            // One error names username, a field the form has; the other names nickname, which its
            // own text says the profile lacks, so the shot covers both kinds.
            service.on("PATCH", "/me/profile",
                       FakeResponse::withStatus(422, Json{{"message", "Проверьте данные"},
                                                          {"errors",
                                                           {{"username", {"Это имя пользователя уже занято."}},
                                                            {"nickname", {"Такого поля в профиле нет."}}}}}));
        }

        ShotOptions options;
        // The same string as passed to the seeding calls above; change them together.
        options.token = QStringLiteral("token");
        options.settleMs = 1200;
        renderShots(
            QStringLiteral("ProfileEditScreen-") + variant,
            [](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(
                    harness.create(QmlHarness::moduleUrl(QStringLiteral("ProfileEditScreen.qml"))));
            },
            [variant](QQuickItem *view) {
                auto *page = qobject_cast<ProfileEditPage *>(findObject(view, QStringLiteral("profileEditPage")));
                QObject *form = findObject(view, QStringLiteral("profileEditForm"));
                if (!page || !form)
                    return;
                if (variant == QLatin1String("details")) {
                    auto *section = findItem(view, QStringLiteral("personalSection"));
                    auto *content = form->property("contentItem").value<QQuickItem *>();
                    // Mapping into the content item gives a position that doesn't depend on the
                    // current scroll. A section at 640 gives contentY 624, leaving a 16 pixel gap
                    // above it.
                    if (section && content)
                        form->setProperty("contentY", section->mapToItem(content, QPointF(0, 0)).y() - 16);
                } else if (variant == QLatin1String("scrolled")) {
                    const qreal end = form->property("contentHeight").toReal() - form->property("height").toReal();
                    // The furthest scroll is content height minus visible height: 1800 in 700
                    // gives 1100. A form shorter than its view, say 500 in 700, would give -200,
                    // so it is held at 0.
                    form->setProperty("contentY", qMax<qreal>(0, end));
                } else if (variant == QLatin1String("checks")) {
                    // A lone space is not an empty string, so this tries a blank name rather than
                    // a missing one.
                    findObject(view, QStringLiteral("firstNameField"))->setProperty("text", QStringLiteral(" "));
                    findObject(view, QStringLiteral("usernameField"))->setProperty("text", QStringLiteral("an"));
                    page->save();
                } else if (variant == QLatin1String("refused")) {
                    findObject(view, QStringLiteral("usernameField"))->setProperty("text", QStringLiteral("maria"));
                    page->save();
                } else if (variant == QLatin1String("years")) {
                    page->pickBirthday();
                    // The search starts at the window's content item, not the view, to reach items
                    // parented outside the page. The sheet must be opened first.
                    if (QObject *toggle = findObject(view->window()->contentItem(), QStringLiteral("yearToggle")))
                        QMetaObject::invokeMethod(toggle, "clicked");
                }
            },
            options);
    }
};

QTEST_MAIN(TestProfileEditScreenShots)
#include "tst_profile_edit_screen_shots.moc"
