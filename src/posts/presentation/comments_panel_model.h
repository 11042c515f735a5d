#pragma once

#include "core/models/comment.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "posts/data/comments_source.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class Session;
class CommentsController;
class PagedListModel;

// The one view of a comment thread: the title with the count, the order,
// the roots with their replies and the bar where the user writes a new
// comment, a reply or an edit (or the note why they cannot). The thread
// lives while a panel shows it.
//
// The panel names its thread once, when it starts. `canWrite` and the note
// may change later (a discussion learns the user's rights).
class CommentsPanelModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceKind MEMBER m_kind)
    Q_PROPERTY(double sourceId MEMBER m_id)
    Q_PROPERTY(QString sourceSlug MEMBER m_slug)
    Q_PROPERTY(bool canWrite READ canWrite WRITE setCanWrite NOTIFY changed)
    Q_PROPERTY(QString readOnlyNote READ readOnlyNote WRITE setReadOnlyNote NOTIFY changed)
    // The count's three word forms: one, few, many.
    Q_PROPERTY(QStringList pluralForms READ pluralForms WRITE setPluralForms NOTIFY changed)

    // The roots; a row's `item` is a pelm::Comment with its replies.
    Q_PROPERTY(pelm::PagedListModel *thread READ thread NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool sortShown READ sortShown NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    // What stands in the list's place.
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY changed)

    // The input bar, else the note, else nothing.
    Q_PROPERTY(bool inputShown READ inputShown NOTIFY changed)
    Q_PROPERTY(bool noteShown READ noteShown NOTIFY changed)
    // "Ответ для …" or "Изменить комментарий"; empty for a new comment.
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int maxTextLength READ maxTextLength CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

    // The signed-in user, for the picture beside the input.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(double userId READ userId NOTIFY changed)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY changed)

public:
    static inline const QString reportSentText = QStringLiteral("Жалоба отправлена");
    static inline const QString deleteQuestion = QStringLiteral("Удалить комментарий?");

    // What the panel shows where the thread stands. (QML reads an
    // enumeration's capitalised names only.)
    enum Body { Loading, Failed, Empty, Thread };
    Q_ENUM(Body)

    explicit CommentsPanelModel(QObject *parent = nullptr);
    ~CommentsPanelModel() override;

    bool canWrite() const { return m_canWrite; }
    void setCanWrite(bool canWrite);
    QString readOnlyNote() const { return m_note; }
    void setReadOnlyNote(const QString &note);
    QStringList pluralForms() const { return m_forms; }
    void setPluralForms(const QStringList &forms);

    PagedListModel *thread() const;
    CommentsController *controller() const { return m_thread.get(); }
    QString title() const;
    bool sortShown() const;
    QString sortLabel() const;
    Body body() const;
    QString errorText() const;
    QString emptyText() const;
    bool loadingMore() const;
    QString moreLabel() const;

    bool inputShown() const { return m_canWrite || m_editing.has_value(); }
    bool noteShown() const { return !inputShown() && !m_note.isEmpty(); }
    QString modeLabel() const;
    QString hint() const;
    QString text() const { return m_text; }
    // Kept to the longest comment the service takes.
    void setText(const QString &text);
    bool sending() const { return m_sending; }
    static int maxTextLength() { return 2000; }

    bool hasUser() const;
    double userId() const;
    QString userAvatar() const;

    // The comment's menu entries, as showAppMenu takes them.
    QVariantList menuEntries(const Comment &comment) const;

    Q_INVOKABLE void setSort(const QString &sort);
    // The sort's menu over `anchor`.
    Q_INVOKABLE void openSortMenu(QQuickItem *anchor);
    // The retry of a failed load.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void loadMore();

    // Answering a comment (only where the user may write): the author's
    // name goes first into the text, once.
    Q_INVOKABLE void startReply(qint64 commentId);
    Q_INVOKABLE void startEdit(qint64 commentId);
    // Back to a new comment; the text goes.
    Q_INVOKABLE void cancelMode();
    // Sends the text; on a failure it stays, with its mode, for another try.
    Q_INVOKABLE void submit();

    // A comment's own actions, from its tile; their failures show while the
    // tile is on screen.
    Q_INVOKABLE void toggleLike(qint64 commentId, QQuickItem *tile);
    Q_INVOKABLE void pickReaction(qint64 commentId, QQuickItem *tile);
    Q_INVOKABLE void openReactors(qint64 commentId, QQuickItem *tile);
    Q_INVOKABLE void openAuthor(qint64 commentId);
    Q_INVOKABLE void openMenu(qint64 commentId, QQuickItem *tile);

signals:
    void textChanged();
    // The input takes the focus; with `caretToEnd` the caret goes after the
    // text.
    void inputFocusRequested(bool caretToEnd);

protected:
    void onStart() override;

private:
    bool isDiscussion() const;
    std::optional<Comment> comment(qint64 id) const;
    void menuChosen(const Comment &comment, const QString &key, QPointer<QQuickItem> tile);
    Job<void> runSubmit();

    QString m_kind;
    double m_id = 0;
    QString m_slug;
    bool m_canWrite = true;
    QString m_note;
    QStringList m_forms;

    Session &m_session;
    Handle<CommentsController> m_thread;
    std::optional<CommentsSource> m_source;

    QString m_text;
    std::optional<Comment> m_replyTo;
    std::optional<Comment> m_editing;
    bool m_sending = false;
};

} // namespace pelm
