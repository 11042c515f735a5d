#pragma once

// The composer screen over a signed-in session and the fake service, with a
// folder of picked files and the viewer's two friend lists.
#include "feed_fixture.h"
#include "features/feed/presentation/composer_page.h"
#include "support/screen_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace pelm::testing {

inline const Json composerViewer{{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}};

inline Json friendListsJson(const QList<qint64> &ids = {4, 5})
{
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back({{"id", id}, {"name", id == 4 ? "Близкие" : "Коллеги"}, {"members_count", id == 4 ? 3 : 12}});
    return Json{{"data", data}};
}

struct ComposerFixture : ScreenFixture {
    RecordingNavigator &moves = recordMoves();
    QTemporaryDir files;

    explicit ComposerFixture(const std::function<void(ProviderContainer &)> &prepare = {})
        : ScreenFixture(composerViewer, prepare)
    {
        // The composer is pushed over the feed: closing it is one page back.
        moves.depth = 2;
        service.on("GET", "/friend-lists", FakeResponse::ok(friendListsJson()));
    }

    // Signed in, the composer open with these route values and ready to
    // type into (an edited post loaded).
    bool openComposer(const QVariantMap &properties = {})
    {
        if (!signIn() || !open(QStringLiteral("ComposerScreen.qml"), properties))
            return false;
        return QTest::qWaitFor([this] { return page() && page()->ready(); });
    }

    ComposerPage *page() const { return qobject_cast<ComposerPage *>(findObject(screen, QStringLiteral("composerPage"))); }

    // A picked file in the folder (under `folder` when given) with these
    // bytes, as the file dialog hands it over.
    QUrl file(const QString &name, const QByteArray &bytes = "x", const QString &folder = {})
    {
        QString path = name;
        if (!folder.isEmpty()) {
            QDir(files.path()).mkpath(folder);
            path = folder + QLatin1Char('/') + name;
        }
        return QUrl::fromLocalFile(writeFile(files, path, bytes));
    }
    // A file of `size` bytes that takes no room on disk.
    QUrl sparse(const QString &name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !out.resize(size))
            qWarning("cannot make %s", qPrintable(path));
        return QUrl::fromLocalFile(path);
    }

    // Sends the form and waits for its answer.
    bool submit()
    {
        page()->submit();
        return QTest::qWaitFor([this] { return !page()->busy(); });
    }
};

} // namespace pelm::testing
