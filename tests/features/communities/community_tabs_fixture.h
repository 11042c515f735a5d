#pragma once

// A community's tabs and pages against the seeded fake service, anna signed
// in: she owns "photowalks", is an admin of "walks", a moderator of "birds",
// a member of "deals", a stranger to "running" and banned from
// "cooking-battles".
#include "core/models/community.h"
#include "features/communities/data/communities_repository.h"
#include "support/fake_communities.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace pelm::testing {

inline const Json kAnna{{"id", 1}, {"name", "Анна Смирнова"}, {"username", "anna"}};

struct CommunityTabsFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();

    explicit CommunityTabsFixture(bool seeded = true) : ScreenFixture(kAnna)
    {
        if (seeded) {
            installSeededInbox(service, QStringLiteral("token-1"));
            installPeople(service, annaBehind(QStringLiteral("token-1")));
            installCommunities(service, annaBehind(QStringLiteral("token-1")));
        }
    }

    // The community as the service shows it to anna.
    Community community(const QString &slug)
    {
        return await(container().read(communitiesRepositoryProvider).show(slug));
    }

    // Signs in and opens a tab (or a page) with these properties.
    QQuickItem *openView(const QString &file, const QVariantMap &properties)
    {
        if (!signIn())
            return nullptr;
        return open(file, properties);
    }
    QQuickItem *openTab(const QString &file, const Community &community, QVariantMap properties = {})
    {
        properties.insert(QStringLiteral("community"), QVariant::fromValue(community));
        return open(file, properties);
    }

    QQuickItem *visible(const QString &name) const { return findVisibleItem(screen, name); }
    bool waitFor(const QString &name, int ms = 5000) const
    {
        return QTest::qWaitFor([&] { return visible(name) != nullptr; }, ms);
    }
    // Presses a control (an item with `clicked`) found by name under `root`.
    bool press(QObject *root, const QString &name)
    {
        QObject *target = findVisibleItem(root, name);
        return target && QMetaObject::invokeMethod(target, "clicked");
    }
    bool press(const QString &name) { return press(screen, name); }

    // The open popup of this name itself (not its content).
    QObject *openPopup(const char *name) const
    {
        if (!waitForPopup(name))
            return nullptr;
        for (QObject *found : findAll(harness->window().contentItem(), QLatin1String(name))) {
            if (found->property("opened").toBool())
                return found;
        }
        return nullptr;
    }
    bool pressIn(const char *popupName, const QString &name)
    {
        QObject *popup = openPopup(popupName);
        QObject *target =
            popup ? findObject(popup->property("contentItem").value<QQuickItem *>(), name) : nullptr;
        return target && QMetaObject::invokeMethod(target, "clicked");
    }
    // The keys of the entries of the open menu `popupName`, in order.
    QStringList menuKeys(const char *popupName) const
    {
        QStringList keys;
        QObject *popup = openPopup(popupName);
        if (!popup)
            return keys;
        for (const QVariant &entry : popup->property("entries").toList())
            keys << entry.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }
    bool answerPrompt(const QString &text)
    {
        QObject *prompt = openPopup("promptSheet");
        if (!prompt)
            return false;
        QQuickItem *field =
            findItem(prompt->property("contentItem").value<QQuickItem *>(), QStringLiteral("promptArea"));
        if (!field)
            field = findItem(prompt->property("contentItem").value<QQuickItem *>(), QStringLiteral("promptField"));
        return field && field->setProperty("text", text) && QMetaObject::invokeMethod(prompt, "submit");
    }

    int count(const char *method, const QString &path) const { return service.count(QLatin1String(method), path); }
};

} // namespace pelm::testing
