// The stories of the stand-alone fake service, read through the client's own
// repository: the seeded groups (unseen first, the own group second, every
// overlay kind), the seeded video that the media stack plays, what a viewer
// does to them, the own stories' viewers, and publishing.
#include "features/stories/data/stories_repository.h"
#include "support/fake_stories.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QMediaPlayer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

using namespace pelm;
using namespace pelm::testing;

namespace {

constexpr qint64 kMe = 50;

struct Fixture : RepositoryFixture<StoriesRepository> {
    Fixture()
    {
        installStories(service, [](const LoggedRequest &r) -> std::optional<FeedViewer> {
            if (r.header("authorization") != "Bearer tk")
                return std::nullopt;
            return FeedViewer{kMe, QStringLiteral("Анна Смирнова"), QStringLiteral("anna")};
        });
    }
};

QString shape(const QList<StoryGroup> &groups)
{
    QStringList out;
    for (const StoryGroup &group : groups) {
        QStringList types;
        for (const Story &story : group.stories)
            types << story.type + (story.isViewed ? QStringLiteral("*") : QString());
        out << QStringLiteral("%1[%2]%3").arg(group.user.usernameOrEmpty(), types.join(QLatin1Char(',')),
                                              group.hasUnseen ? "+" : "");
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestFakeStories : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { noProxy(); }

    void seededGroups()
    {
        Fixture f;
        const QList<StoryGroup> groups = await(f.repository->feed());
        QCOMPARE(shape(groups), QStringLiteral("dima[text]+ anna[text*,image*] maria[image,video,text]+ "
                                               "kate[image*] sergey[text*]"));
        QSet<QString> kinds;
        for (const StoryGroup &group : groups) {
            for (const Story &story : group.stories) {
                for (const StoryOverlay &overlay : story.overlays)
                    kinds.insert(overlay.kind);
                if (group.user.id == kMe) {
                    QVERIFY(story.can.delete_);
                    QVERIFY(story.viewsCount.has_value());
                } else {
                    QVERIFY(!story.can.delete_);
                    QVERIFY(!story.viewsCount);
                }
            }
        }
        QCOMPARE(kinds, (QSet<QString>{"text", "sticker", "link", "poll", "mention"}));
        // Сергей takes no replies.
        QVERIFY(!groups.last().stories.first().can.reply);
        // Every picture and the video are served.
        for (const StoryGroup &group : groups) {
            for (const Story &story : group.stories) {
                if (story.url) {
                    QVERIFY2(story.url->startsWith(f.service.baseUrl()), qPrintable(*story.url));
                    QVERIFY(f.service.handlerFor("GET", QUrl(*story.url).path()));
                }
            }
        }
    }

    // The seeded video is a real one: the media stack opens it and knows
    // its length.
    void seededVideoPlays()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("walk.avi"), seededVideo(3));
        QMediaPlayer player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        player.setSource(QUrl::fromLocalFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(player.mediaStatus() == QMediaPlayer::LoadedMedia
                                     || player.mediaStatus() == QMediaPlayer::InvalidMedia,
                                 mediaWaitMs);
        QCOMPARE(player.mediaStatus(), QMediaPlayer::LoadedMedia);
        QVERIFY2(qAbs(player.duration() - 3000) < 200, qPrintable(QString::number(player.duration())));
        QVERIFY(player.hasVideo());
    }

    // Viewing Дмитрий's only story and voting in his poll leave his group
    // seen, with the vote counted.
    void viewingAndVoting()
    {
        Fixture f;
        QList<StoryGroup> groups = await(f.repository->feed());
        const Story poll = groups.first().stories.first();
        QVERIFY(poll.poll);
        await(f.repository->markViewed(poll.id));
        const Story voted = await(f.repository->vote(poll.id, 1));
        QCOMPARE(voted.poll->myVote, 1);
        QCOMPARE(voted.poll->counts, (QList<qint64>{5, 4, 0}));
        QCOMPARE(voted.poll->total, 9);
        groups = await(f.repository->feed());
        // Seen now, Дмитрий goes behind those with something new.
        QCOMPARE(shape(groups), QStringLiteral("maria[image,video,text]+ anna[text*,image*] dima[text*] "
                                               "kate[image*] sergey[text*]"));
        // Replies and reactions are taken; a reply to Сергей is refused.
        await(f.repository->reply(poll.id, QStringLiteral("Кофе!")));
        await(f.repository->react(poll.id, QStringLiteral("🔥")));
        QVERIFY(awaitFailure<ApiException>(f.repository->reply(groups.last().stories.first().id, QStringLiteral("Привет"))));
    }

    // The own poll story has 18 viewers: two pages, newest view first.
    void ownViewers()
    {
        Fixture f;
        const QList<StoryGroup> groups = await(f.repository->feed());
        const Story own = groups.at(1).stories.first();
        QCOMPARE(own.viewsCount, 18);
        const Paginated<StoryViewer> first = await(f.repository->viewers(own.id, 1));
        QCOMPARE(first.data.size(), 15);
        QCOMPARE(first.meta.lastPage, 2);
        QCOMPARE(first.meta.total, 18);
        QVERIFY(first.data.first().viewedAt > first.data.last().viewedAt);
        const Paginated<StoryViewer> second = await(f.repository->viewers(own.id, 2));
        QCOMPARE(second.data.size(), 3);
        // Someone else's viewers are not for us.
        QVERIFY(awaitFailure<ApiException>(f.repository->viewers(groups.first().stories.first().id, 1)));
    }

    // A published picture is kept and served as sent; a text story keeps its
    // background; an empty story and a non-picture are refused on their
    // fields; the own story can be deleted.
    void publishing()
    {
        Fixture f;
        QTemporaryDir dir;
        const QByteArray picture = seededPicture(QStringLiteral("закат"), "JPG");
        StoryDraft draft;
        draft.image = UploadFile{writeFile(dir, QStringLiteral("a.jpg"), picture), QStringLiteral("закат.jpg")};
        draft.text = QStringLiteral("Вечер");
        const Story story = await(f.repository->publish(draft));
        QCOMPARE(story.type, QStringLiteral("image"));
        QCOMPARE(story.user->id, kMe);
        QCOMPARE(story.overlays.first().text, QStringLiteral("Вечер"));
        LoggedRequest download;
        download.method = QStringLiteral("GET");
        download.path = QUrl(*story.url).path();
        QCOMPARE(f.service.handlerFor("GET", download.path)(download).raw, picture);

        StoryDraft text;
        text.text = QStringLiteral("Привет");
        text.background = QStringLiteral("night");
        QCOMPARE(await(f.repository->publish(text)).background, std::optional<QString>(QStringLiteral("night")));

        const auto empty = awaitFailure<ApiException>(f.repository->publish(StoryDraft{}));
        QVERIFY(empty && empty->errorFor(QStringLiteral("text")));
        StoryDraft notPicture;
        notPicture.image = UploadFile{writeFile(dir, QStringLiteral("b.jpg"), "not a picture"), QStringLiteral("b.jpg")};
        const auto refused = awaitFailure<ApiException>(f.repository->publish(notPicture));
        QVERIFY(refused && refused->errorFor(QStringLiteral("image")));

        const QList<StoryGroup> groups = await(f.repository->feed());
        QCOMPARE(groups.at(1).user.id, kMe);
        QCOMPARE(groups.at(1).stories.size(), 4);
        await(f.repository->deleteStory(story.id));
        QCOMPARE(await(f.repository->feed()).at(1).stories.size(), 3);
        QVERIFY(awaitFailure<ApiException>(f.repository->deleteStory(groups.first().stories.first().id)));
    }
};

QTEST_MAIN(TestFakeStories)
#include "tst_fake_stories.moc"
