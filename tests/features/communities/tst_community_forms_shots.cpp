// Renders the community, discussion and event forms over the seeded
// communities — a new community, the settings of the viewer's own one (with
// the danger zone at its end) and of one the viewer runs, a refused community name, a
// new discussion refused for its title, an edited one, a new event refused
// for its start and an edited one — in both themes, wide and narrow, to PNG
// files under $PELM_SHOT_DIR for a look by eye. Skipped when it is unset.
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_service.h"
#include "support/item_finder.h"
#include "support/qml_harness.h"
#include "support/shots.h"
#include "support/test_support.h"

#include <QQuickItem>
#include <QTest>

using namespace pelm;
using namespace pelm::testing;

class TestCommunityFormsShots : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        // Text typed before the form is sent; an empty map sends nothing.
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("new community") << "CommunityFormScreen.qml" << QVariantMap{} << QVariantMap{}
                                       << "CommunityFormScreen-new";
        QTest::newRow("own community") << "CommunityFormScreen.qml" << QVariantMap{{"slug", "photowalks"}}
                                       << QVariantMap{} << "CommunityFormScreen-own";
        // A key "scroll" shows the end of the form instead of sending it.
        QTest::newRow("own community, its end") << "CommunityFormScreen.qml" << QVariantMap{{"slug", "photowalks"}}
                                                << QVariantMap{{"scroll", true}} << "CommunityFormScreen-own-end";
        QTest::newRow("a community the viewer runs") << "CommunityFormScreen.qml" << QVariantMap{{"slug", "walks"}}
                                                     << QVariantMap{} << "CommunityFormScreen-admin";
        QTest::newRow("a refused name") << "CommunityFormScreen.qml" << QVariantMap{}
                                        << QVariantMap{{"nameField", "Ко"}} << "CommunityFormScreen-refused";
        QTest::newRow("new discussion, short title")
            << "DiscussionFormScreen.qml" << QVariantMap{{"slug", "walks"}} << QVariantMap{{"titleField", "Ой"}}
            << "DiscussionFormScreen-refused";
        QTest::newRow("edited discussion") << "DiscussionFormScreen.qml"
                                           << QVariantMap{{"slug", "walks"}, {"discussionId", 5}} << QVariantMap{}
                                           << "DiscussionFormScreen-edit";
        QTest::newRow("new event without a start")
            << "EventFormScreen.qml" << QVariantMap{{"slug", "walks"}}
            << QVariantMap{{"titleField", "Прогулка по бульварам"}, {"locationField", "Метро «Чистые пруды»"}}
            << "EventFormScreen-refused";
        QTest::newRow("edited event") << "EventFormScreen.qml" << QVariantMap{{"slug", "walks"}, {"eventId", 2}}
                                      << QVariantMap{} << "EventFormScreen-edit";
    }

    void render()
    {
        if (shotDir().isEmpty())
            QSKIP("PELM_SHOT_DIR is not set");
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QVariantMap, typed);
        QFETCH(QString, name);
        noProxy();
        FakeService service;
        service.makeCurrent();
        const QString token = QStringLiteral("token");
        installSeededInbox(service, token);
        installPeople(service, annaBehind(token));
        installCommunities(service, annaBehind(token));

        ShotOptions options;
        options.token = token;
        options.settleMs = 1200;
        renderShots(
            name,
            [file, properties](QmlHarness &harness) {
                return qobject_cast<QQuickItem *>(harness.create(QmlHarness::moduleUrl(file), properties));
            },
            typed.isEmpty() ? std::function<void(QQuickItem *)>()
                            : [typed](QQuickItem *view) {
                                  if (typed.contains("scroll")) {
                                      if (QObject *form = findObject(view, QStringLiteral("communityForm"))) {
                                          const qreal end = form->property("contentHeight").toReal()
                                                            - form->property("height").toReal();
                                          form->setProperty("contentY", qMax<qreal>(0, end));
                                      }
                                      return;
                                  }
                                  for (auto it = typed.constBegin(); it != typed.constEnd(); ++it) {
                                      if (QObject *field = findObject(view, it.key()))
                                          field->setProperty("text", it.value());
                                  }
                                  if (QObject *button = findObject(view, QStringLiteral("saveButton")))
                                      QMetaObject::invokeMethod(button, "clicked");
                              },
            options);
    }
};

QTEST_MAIN(TestCommunityFormsShots)
#include "tst_community_forms_shots.moc"
