#pragma once

#include "core/models/article.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"

#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class ArticleListController;
class PagedListModel;

// The text under an article's card: the reading time and, when known, how
// long ago it was published (else last changed), joined by " · ".
QString articleCardMeta(const Article &article);

// One article list as a view shows it: holds the list of its source while
// shown (a new source gives a fresh list from page 1), opens the articles,
// and asks for the next page when the view nears its end.
class ArticleListHolder : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY sourceChanged)
    Q_PROPERTY(QString arg READ arg WRITE setArg NOTIFY sourceChanged)
    Q_PROPERTY(pelm::ArticleListController *list READ list NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *model READ model NOTIFY changed)
public:
    using ScreenModel::ScreenModel;
    ~ArticleListHolder() override;

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString arg() const { return m_arg; }
    void setArg(const QString &arg);
    ArticleListController *list() const { return m_list.get(); }
    PagedListModel *model() const;

    // A draft opens in the editor, anything else in the reader.
    Q_INVOKABLE void open(const QVariant &article);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE QString cardMeta(const QVariant &article) const;

signals:
    void sourceChanged();

protected:
    void onStart() override;

private:
    void follow();

    QString m_kind;
    QString m_arg;
    bool m_started = false;
    Handle<ArticleListController> m_list;
};

// The articles screen: every published article with a search over titles
// and leads, the viewer's own with a drafts filter, or one user's.
class ArticlesPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username MEMBER m_username NOTIFY changed)
    Q_PROPERTY(bool mine MEMBER m_mine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool general READ general NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool drafts READ drafts WRITE setDrafts NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString arg READ arg NOTIFY changed)
    Q_PROPERTY(bool canWrite READ canWrite NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
public:
    static inline const QString writeHint = QStringLiteral("Нажмите «Написать» — черновик сохраняется, пока не опубликуете.");

    explicit ArticlesPage(QObject *parent = nullptr);

    QString title() const;
    bool general() const { return m_username.isEmpty() && !m_mine; }
    bool searching() const { return m_searching; }
    QString searchText() const { return m_searchText; }
    // Every change waits 400 ms of quiet before it is applied.
    void setSearchText(const QString &text);
    QString query() const { return m_query; }
    bool drafts() const { return m_drafts; }
    void setDrafts(bool drafts);
    QString kind() const;
    QString arg() const;
    bool canWrite() const { return m_username.isEmpty(); }
    QString emptyTitle() const;
    QString emptySubtitle() const;

    // Opens the search, or closes it and drops its text at once.
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void write();
    Q_INVOKABLE void openMine();

    // Tests shorten the search's wait.
    void setDebounceInterval(int ms) { m_debounce.setInterval(ms); }

signals:
    void searchTextChanged();

private:
    void applySearch();

    QString m_username;
    bool m_mine = false;
    bool m_searching = false;
    QString m_searchText;
    QString m_query;
    bool m_drafts = false;
    QTimer m_debounce;
};

} // namespace pelm
