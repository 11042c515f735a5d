#pragma once

#include "core/models/list_core.h"
#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/models/reaction_taps.h"
#include "core/models/record_count_moves.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <compare>
#include <functional>
#include <optional>

namespace pelm {

// The kind the service gives a reel in engagement requests (bookmarks,
// reactions, reports).
inline const QString kReelType = QStringLiteral("reel");

class CommentCountBumps;
class EngagementRepository;
class ReelsRepository;
struct CommentsSource;

// Names one list of reels: a kind and its argument.
//   "feed"       "" : the reel feed; or a reel's id in decimal: the feed
//                starting with that reel
//   "user"       the user name: the user's reels
//   "bookmarks"  "" : the viewer's bookmarked reels
// A list of any other kind fails to load.
struct ReelSource {
    QString kind;
    QString username;

    static ReelSource feed(const QString &startId = {}) { return {QStringLiteral("feed"), startId}; }
    static ReelSource user(const QString &username) { return {QStringLiteral("user"), username}; }
    static ReelSource bookmarks() { return {QStringLiteral("bookmarks"), QString()}; }

    // The reel a feed starts with: its argument read as a decimal number;
    // none for other kinds and for an argument that is no number.
    std::optional<qint64> startId() const;
    // "feed:42", for diagnostics.
    QString toString() const { return kind + QLatin1Char(':') + username; }

    bool operator==(const ReelSource &) const = default;
    std::strong_ordering operator<=>(const ReelSource &other) const
    {
        if (const int byKind = kind.compare(other.kind))
            return byKind <=> 0;
        return username.compare(other.username) <=> 0;
    }
};

inline size_t qHash(const ReelSource &source, size_t seed = 0)
{
    return qHashMulti(seed, source.kind, source.username);
}

// One page of a reel list as it is fetched. A feed that starts with a reel
// asks for that reel first and for the page after it: the page's request
// goes out at `askedAt` (ChangeClock), the start reel's at the cursor's.
struct ReelPage {
    QList<Reel> data;
    PageMeta meta;
    std::optional<qint64> startId;
    std::optional<quint64> askedAt;

    bool hasMore() const { return meta.currentPage < meta.lastPage; }
};

// Where one list stands, for code outside a view.
struct ReelListState {
    QList<Reel> reels;
    // The page numbers of the last page loaded.
    PageMeta meta;
    // A first page has arrived.
    bool loaded = false;
    // The first page is on its way.
    bool isLoading = true;
    bool isLoadingMore = false;
    // The failure of the last load of the first page.
    std::optional<ApiException> error;

    bool isEmpty() const { return loaded && reels.isEmpty(); }
    bool hasMore() const { return meta.currentPage < meta.lastPage; }
};

// One paged list of reels (a row's `item` is a pelm::Reel); the first page
// loads right after the list is made. Bookmarks, reactions and deletions
// made through one list reach every list open at the time; a view counted
// changes this list's reel, and a comment written or deleted moves the reel's
// count in every list, once whichever page brings it (CountedRecords).
class ReelListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A reel list comes from reelListProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить клипы.");
    // The ceiling of the counts changed here, still exact as a number in QML.
    static constexpr qint64 maxCount = qint64(1) << 30;
    // A grid asks for the next page while it stands this near its end.
    static constexpr qreal pagingDistance = 600;

    ReelListController(ReelSource source, ProviderContainer &container, ReelsRepository &reels,
                       EngagementRepository &engagement, CommentCountBumps *bumps, QObject *parent = nullptr);

    const ReelSource &source() const { return m_source; }
    QString kind() const { return m_source.kind; }
    PagedListModel *model() { return m_reels.model(); }
    ReelListState state() const;
    QList<Reel> reels() const { return m_reels.rows(); }
    std::optional<Reel> find(qint64 id) const { return m_reels.find(id); }
    const PageMeta &meta() const { return m_meta; }

    // Page 1 again (with the start reel first, when the source names one):
    // the pull-to-refresh and the retry. The reels stay until it arrives,
    // and a failure keeps them. A page on its way for the list as it was is
    // dropped, so a further page asked for before never lands on the fresh
    // first page.
    Q_INVOKABLE void load();
    Q_INVOKABLE void refresh() { load(); }
    // The next page, unless a load runs or the last page is shown; reels
    // already listed are not added twice. A failure is silent.
    Q_INVOKABLE void loadMore();

    // Counts a view of the reel; this list's reel takes the service's count
    // when the answer names one. Every failure is dropped.
    Job<void> view(Reel reel);
    // A reel just uploaded, first; a copy held further down goes.
    void prepend(const Reel &reel);
    // Deletes the reel on the service, then takes it out of every open list
    // (their totals stay). A failure goes to the caller and removes nothing.
    Job<void> deleteReel(Reel reel);
    // Optimistic in every open list; a failure puts the flag back there and
    // goes to the caller.
    Job<void> toggleBookmark(Reel reel);
    // Optimistic in every open list (none: the quick reaction); this list
    // then takes the service's answer. The taps on a reel go to the service
    // one after another (ReactionTaps); a failure moves back only its own
    // tap in every open list and goes to the caller.
    Job<void> react(Reel reel, std::optional<QString> emoji);

    // The reel of `id` passed through `change`, where this list holds it.
    void replaceLocally(qint64 id, const std::function<Reel(const Reel &)> &change);
    // Drops the reel of `id` from this list; the page numbers stay.
    void removeLocally(qint64 id);

signals:
    void stateChanged();
    void metaChanged();

private:
    Job<ReelPage> fetch(ListCursor cursor);
    Job<Paginated<Reel>> fetchPage(int page);
    void received(ReelPage &page, const ListCursor &cursor);
    void setMeta(PageMeta meta);
    void followBumps(const CommentsSource &source, quint64 sentAt, qint64 delta);
    // This list first, then every other list open now.
    void acrossOpenLists(const std::function<void(ReelListController &)> &apply);
    // A list an optimistic change reached, and its reel as it was there.
    struct Held {
        QPointer<ReelListController> list;
        Reel before;
    };
    // Applies `change` to the reel in every open list that holds it.
    QList<Held> changeAcrossOpenLists(qint64 id, const std::function<Reel(const Reel &)> &change);

    ReelSource m_source;
    ProviderContainer &m_container;
    ReelsRepository &m_repository;
    EngagementRepository &m_engagement;
    bool m_sessionEnded = false;
    PageMeta m_meta;
    // Comments written and deleted under the reels, for pages asked before.
    CountedRecords<Reel> m_comments{&Reel::commentsCount, maxCount};
    ListCore<Reel, ReelPage> m_reels;
    ReactionTaps m_reactions;
};

// Per account; a list lives while a view holds it, and one opened again
// starts from page 1.
extern const Family<ReelListController, ReelSource> reelListProvider;

// The list of that source when it is open; none otherwise (nothing is
// created or fetched for it).
Handle<ReelListController> openReelList(ProviderContainer &container, const ReelSource &source);

} // namespace pelm
