#pragma once

#include "core/models/search_result.h"
#include "core/presentation/screen_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The global search: one field, four kinds, people, communities and posts
// in sections, more of each on request.
//
// Searches are never cancelled; each one is numbered and only the newest
// may change what is shown, so a slow answer to an older text never
// replaces a newer one — not even after the field was emptied meanwhile.
// Further pages continue the result on screen (its own text and kind) and
// add only what it does not hold yet.
class SearchPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The field's text as typed; a change searches once typing pauses.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    // {value, label} per kind, in the order of the chips.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // What the body shows: "prompt", "loading", "error", "empty" or "results".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // {id, name, avatarUrl, subtitle, username} per person.
    Q_PROPERTY(QVariantList users READ users NOTIFY changed)
    // {id, name, avatarUrl, subtitle, slug} per community.
    Q_PROPERTY(QVariantList communities READ communities NOTIFY changed)
    // The found posts' ids; the posts themselves are in the post cache.
    Q_PROPERTY(QVariantList postIds READ postIds NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    // Some section of the result on screen has more, and no new search is
    // about to replace it.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    // How long typing must pause before a search; tests shorten it.
    Q_PROPERTY(int debounceMs READ debounceMs WRITE setDebounceMs NOTIFY changed)

public:
    static inline const QString failedText = QStringLiteral("Не удалось выполнить поиск.");
    static constexpr int minimumLength = 2;

    explicit SearchPage(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString type() const { return m_type; }
    static QVariantList kinds();
    QString view() const;
    QString errorMessage() const { return m_error.value_or(QString()); }
    QString emptyText() const;
    QVariantList users() const;
    QVariantList communities() const;
    QVariantList postIds() const;
    bool loadingMore() const { return m_loadingMore; }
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

signals:
    void textChanged();

private:
    QString query() const { return m_text.trimmed(); }
    bool hasResults() const { return m_result && !m_result->isEmpty(); }
    // Page 1 of the field's text and the chosen kind.
    void search();
    Job<void> run(quint64 number, QString query, QString type, int page);
    // The result on screen followed by the new page's entries it lacks.
    void merge(const SearchResult &next);

    QString m_text;
    QString m_type = QStringLiteral("all");
    std::optional<SearchResult> m_result;
    // What the result on screen was searched for: further pages continue it.
    QString m_resultQuery;
    QString m_resultType;
    bool m_loading = false;
    bool m_loadingMore = false;
    std::optional<QString> m_error;
    QTimer m_debounce;
    // The number of the newest search; an answer to any other is dropped.
    quint64 m_requestSeq = 0;
};

} // namespace pelm
