#pragma once

#include "core/models/list_core.h"
#include "core/models/search_result.h"
#include "core/presentation/screen_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pelm {

class PostHolds;

// One row of the search's results: a person, a community or a post, in
// that order of sections.
struct SearchHit {
    enum class Section { users = 0, communities = 1, posts = 2 };

    Section section = Section::users;
    qint64 id = 0;
    // What the row shows: "section" ("users", "communities", "posts"),
    // "id", and for people and communities "name", "avatarUrl", "subtitle",
    // and "username" or "slug".
    QVariantMap view;

    // Ids of different kinds may be equal: the row's key tells them apart.
    qint64 key() const { return (qint64(section) << sectionShift) | id; }
    static Section sectionOfKey(qint64 key) { return Section(key >> sectionShift); }
    static qint64 idOfKey(qint64 key) { return key & ((qint64(1) << sectionShift) - 1); }

private:
    static constexpr int sectionShift = 56;
};

// A page of the search, as its list reads it.
struct SearchAnswer {
    QList<SearchHit> data;
    bool more = false;
    SearchResult result;

    bool hasMore() const { return more; }
};

// The global search: one field, four kinds, people, communities and posts
// in sections, more of each on request.
//
// The results are one list: a new search (the text or the kind changed) is
// its first page, which replaces what is shown once it arrives, and of two
// searches the newer wins, whichever answers last; emptying the field drops
// what is on its way. "Показать ещё" is the next page of the result on
// screen (its own text and kind), added to each section's end without the
// rows it holds. Roles beside the list's own: "section", the row's section
// name, for the view's sections.
class SearchPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The field's text as typed; a change searches once typing pauses.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    // {value, label} per kind, in the order of the chips.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // What the body shows.
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *results READ results CONSTANT)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    // Some section of the result on screen has more, and no new search is
    // about to replace it.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    // How long typing must pause before a search; tests shorten it.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)

public:
    static inline const QString failedText = QStringLiteral("Не удалось выполнить поиск.");
    static constexpr int minimumLength = 2;

    // What the screen shows below its header. (QML reads an enumeration's
    // capitalised names only.)
    enum View { Prompt, Loading, Failed, Empty, Results };
    Q_ENUM(View)

    explicit SearchPage(QObject *parent = nullptr);
    ~SearchPage() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString type() const { return m_type; }
    static QVariantList kinds();
    View view() const;
    QString errorMessage() const;
    QString emptyText() const;
    PagedListModel *results() { return m_hits.model(); }
    // The rows of one section, as the view shows them.
    QList<SearchHit> hits(SearchHit::Section section) const;
    bool loadingMore() const;
    bool hasMore() const;
    int debounceMs() const { return m_debounce.interval(); }
    void setDebounceMs(int ms);

    // The field's search key: searches at once; a pending search after
    // typing still follows and wins.
    Q_INVOKABLE void submit() { search(); }
    // Empties the field; the prompt shows at once.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setType(const QString &type);
    // The error state's retry.
    Q_INVOKABLE void retry() { search(); }
    // The next page of the result on screen.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void openUser(const QString &username);
    Q_INVOKABLE void openCommunity(const QString &slug);

    // "@anna · 3 общих друга"
    static QString userSubtitle(const User &user, qint64 mutualFriends);
    // "/walks · 1 240 участников"
    static QString communitySubtitle(const Community &community);
    // The rows of one answer, in the order of the sections.
    static QList<SearchHit> hitsOf(const SearchResult &result);

signals:
    void textChanged();

private:
    QString query() const { return m_text.trimmed(); }
    // The first page of the field's text and the chosen kind.
    void search();
    Job<SearchAnswer> fetch(ListCursor cursor);
    void followResults();

    QString m_text;
    QString m_type = QStringLiteral("all");
    // What the search on its way, and the result on screen, were asked for:
    // further pages continue the result on screen.
    QString m_searchQuery;
    QString m_searchType;
    QString m_resultQuery;
    QString m_resultType;
    QTimer m_debounce;
    bool m_hadError = false;
    ListCore<SearchHit, SearchAnswer> m_hits;
    // Made with the first answer, when the account's cache is at hand.
    std::unique_ptr<PostHolds> m_postHolds;
};

} // namespace pelm
