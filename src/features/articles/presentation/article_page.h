#pragma once

#include "core/models/article.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/articles/application/markdown_sections.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class ArticleController;

// The entries of the reader's menu for an article and the signed-in user,
// as showAppMenu takes them.
QVariantList articleMenuEntries(const Article &article, std::optional<qint64> viewerId);

// The section of the body that outline entry `entry` leads to: its position
// in `sections`, or none when the body has no heading of that number.
std::optional<int> sectionOfOutlineEntry(const QList<MarkdownSection> &sections, int entry);

// The reader: one article by its slug with its sections, outline, actions
// and menu. The article stays while it reloads and after a failed reload.
class ArticlePage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    // PageState: loading (the first time), ready (an article is held),
    // failed (no article and a failure).
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(bool hasArticle READ hasArticle NOTIFY changed)
    // A pelm::Article, or nothing.
    Q_PROPERTY(QVariant article READ article NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasOutline READ hasOutline NOTIFY changed)
    // {text, level, target}: target is false for an entry with no section.
    Q_PROPERTY(QVariantList outline READ outline NOTIFY changed)
    // {markdown, headingIndex, parts} in order; headingIndex -1 for none;
    // parts {kind, markdown, plainText, imageUrl, imageAlt}: kind "text",
    // "picture" (on its own), "code" (a fenced block) or "quote"; plainText
    // is what a screen reader reads of the part.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString authorMeta READ authorMeta NOTIFY changed)
    Q_PROPERTY(bool canShare READ canShare NOTIFY changed)
    Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A failure other than 403 and 404 offers to try again.
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    static inline const QString draftCommentsNote = QStringLiteral("Комментарии появятся после публикации.");
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить материал.");

    explicit ArticlePage(QObject *parent = nullptr);
    ~ArticlePage() override;

    int state() const;
    bool hasArticle() const { return m_article.has_value(); }
    QVariant article() const;
    QString title() const;
    bool hasOutline() const { return m_article && !m_article->outline.isEmpty(); }
    QVariantList outline() const;
    QVariantList sections() const;
    QString authorMeta() const;
    bool canShare() const;
    QString errorIcon() const;
    QString errorTitle() const;
    QString errorText() const;
    bool canRetry() const;
    bool refreshing() const { return m_refreshing; }

    // The position in `sections` of outline entry `entry`'s section, or -1.
    Q_INVOKABLE int sectionForEntry(int entry) const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void openAuthor();
    // Only links the allow-list takes open, outside the application.
    Q_INVOKABLE void openLink(const QString &link);
    Q_INVOKABLE void share();
    // An empty `emoji` (the plain tap) toggles the heart; otherwise the
    // emoji the picker gave becomes the viewer's reaction.
    Q_INVOKABLE void react(const QString &emoji, QQuickItem *control);
    Q_INVOKABLE void openReactors(QQuickItem *control);
    Q_INVOKABLE void toggleBookmark(QQuickItem *control);
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    // The outline sheet handed back entry `entry`: its section, when the
    // body has one, is asked to scroll into view.
    Q_INVOKABLE void chooseOutlineEntry(int entry);

signals:
    // The outline sheet handed back entry `entry`, whose section is at
    // position `section` of `sections`: the view scrolls there if it shows it.
    void scrollToSection(int section);

protected:
    void onStart() override;

private:
    void follow();
    void menuChosen(const QString &key);
    void copyLink(const QString &url);

    Job<void> runDelete(QPointer<QObject> context);
    // The status the error view speaks of: the load's, or 404 once the
    // article was deleted here.
    std::optional<int> failureStatus() const;
    Job<void> runReload();

    QString m_slug;
    Handle<ArticleController> m_controller;
    std::optional<Article> m_article;
    QList<MarkdownSection> m_sections;
    // The body's link reference definitions, which every section's parts
    // take along.
    QString m_references;
    bool m_refreshing = false;
    bool m_gone = false;
};

} // namespace pelm
