/*
 * Turns one comment thread's state into the labels, flags and menus a QML panel binds to, and
 * turns taps and typed text into calls on the thread's controller. The thread is acquired in
 * onStart(); until then the getters fall back to plain values and the thread actions do nothing.
 * Session and thread changes both come out as the one `changed` signal, so bindings read their
 * values again together. The input holds one text and at most one mode, a reply or an edit, which
 * decides what sending does. Tile actions arrive with a comment's id and look the comment up in
 * the thread.
 */
#include "posts/presentation/comments_panel_model.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "posts/application/comments_controller.h"
#include "posts/data/comments_repository.h"
#include "posts/data/posts_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"
#include "core/widgets/text_limit.h"

#include <QQuickItem>

namespace pelm {

namespace {

// The order is the one title() hands to plural(): one, few, many, as in 1 комментарий, 2
// комментария, 5 комментариев.
const QStringList &commentForms()
{
    static const QStringList forms{QStringLiteral("комментарий"), QStringLiteral("комментария"),
                                   QStringLiteral("комментариев")};
    return forms;
}

const QStringList &replyForms()
{
    static const QStringList forms{QStringLiteral("ответ"), QStringLiteral("ответа"), QStringLiteral("ответов")};
    return forms;
}

struct SortOption {
    const char *key;
    QString label;
};

// The key is what the controller's sort is set to and compared with; the label is for the user.
// The menu lists the entries in this order.
const QList<SortOption> &sortOptions()
{
    static const QList<SortOption> options{{"new", QStringLiteral("Сначала новые")},
                                           {"old", QStringLiteral("Сначала старые")},
                                           {"top", QStringLiteral("Популярные")}};
    return options;
}

} // namespace

CommentsPanelModel::CommentsPanelModel(QObject *parent)
    : ScreenModel(parent), m_session(container().read(sessionProvider))
{
    // The user's properties and the report entry of the menus depend on who is signed in, so a
    // sign-in or sign-out has to refresh the bindings.
    connect(&m_session, &Session::changed, this, &CommentsPanelModel::changed);
}

CommentsPanelModel::~CommentsPanelModel() = default;

void CommentsPanelModel::onStart()
{
    // QML carries the id as a double, which holds whole numbers exactly up to 2^53. If no source
    // comes of the three values, no thread is acquired and body() stays at Loading.
    m_source = CommentsSource::fromName(m_kind, qint64(m_id), m_slug);
    if (!m_source)
        return;
    m_thread = container().acquire(commentsProvider, *m_source);
    connect(m_thread.get(), &CommentsController::stateChanged, this, &CommentsPanelModel::changed);
    // Bindings evaluated before the start saw no thread; this makes them read the one just
    // acquired, which may not change its state right away.
    emit changed();
}

void CommentsPanelModel::setCanWrite(bool canWrite)
{
    if (canWrite == m_canWrite)
        return;
    m_canWrite = canWrite;
    emit changed();
}

void CommentsPanelModel::setReadOnlyNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

void CommentsPanelModel::setPluralForms(const QStringList &forms)
{
    // Any number of forms is stored here; title() checks that there are three before it uses them.
    if (forms == m_forms)
        return;
    m_forms = forms;
    emit changed();
}

bool CommentsPanelModel::isDiscussion() const
{
    // False until onStart() has set the source, so the labels begin with the wording for comments.
    return m_source && m_source->isDiscussion();
}

PagedListModel *CommentsPanelModel::thread() const
{
    return m_thread ? m_thread->model() : nullptr;
}

QString CommentsPanelModel::title() const
{
    // Before the first page the total is unknown, so the title is a bare word without a number.
    if (!m_thread || !m_thread->state().loaded)
        return isDiscussion() ? QStringLiteral("Ответы") : QStringLiteral("Комментарии");
    // The given forms replace the built-in ones only as a full set of three, because the next line
    // reads indexes 0 to 2.
    const QStringList &forms = m_forms.size() == 3 ? m_forms : isDiscussion() ? replyForms() : commentForms();
    return plural(m_thread->state().meta.total, forms.at(0), forms.at(1), forms.at(2));
}

bool CommentsPanelModel::sortShown() const
{
    if (!m_thread)
        return false;
    const CommentsState state = m_thread->state();
    // A single comment has no order to choose, so the control appears from a total of two.
    return state.loaded && state.meta.total >= 2;
}

QString CommentsPanelModel::sortLabel() const
{
    const QString sort = m_thread ? m_thread->sort() : QString();
    for (const SortOption &option : sortOptions()) {
        if (sort == QLatin1String(option.key))
            return option.label;
    }
    return {};
}

// The order of the checks matters: rows win over any load or error, and an empty list counts as
// Empty only once it is neither failed, loading nor still at generation 0. A panel without a
// thread counts as Loading.
CommentsPanelModel::Body CommentsPanelModel::body() const
{
    const PagedListModel *roots = thread();
    if (roots && roots->count() > 0)
        return Thread;
    // A failure shows only before the first page: a failed reload (in
    // another order too) keeps what was shown.
    if (roots && !roots->loaded() && !roots->errorText().isEmpty())
        return Failed;
    if (!roots || roots->loading() || roots->generation() == 0)
        return Loading;
    return Empty;
}

QString CommentsPanelModel::errorText() const
{
    const auto error = m_thread ? m_thread->state().error : std::nullopt;
    return error ? error->message : QString();
}

QString CommentsPanelModel::emptyText() const
{
    if (isDiscussion())
        return m_canWrite ? QStringLiteral("Ответов пока нет — напишите первый.") : QStringLiteral("Ответов пока нет.");
    return m_canWrite ? QStringLiteral("Комментариев пока нет — напишите первый.")
                      : QStringLiteral("Комментариев пока нет.");
}

bool CommentsPanelModel::loadingMore() const
{
    return thread() && thread()->loadingMore();
}

QString CommentsPanelModel::moreLabel() const
{
    return isDiscussion() ? QStringLiteral("Показать ещё ответы") : QStringLiteral("Показать ещё комментарии");
}

QString CommentsPanelModel::modeLabel() const
{
    // startReply() and startEdit() each clear the other's mode, so at most one of these two
    // branches can apply.
    if (m_editing)
        return QStringLiteral("Изменить комментарий");
    if (m_replyTo)
        return QStringLiteral("Ответ для ") + m_replyTo->author.name;
    return {};
}

QString CommentsPanelModel::hint() const
{
    return isDiscussion() ? QStringLiteral("Написать ответ…") : QStringLiteral("Написать комментарий…");
}

void CommentsPanelModel::setText(const QString &text)
{
    // What is stored is the fitted text, not the one passed in. When fitting leaves the old text
    // as it was, no signal goes out.
    const QString kept = TextLimit::fitted(m_text, text, maxTextLength());
    if (kept == m_text)
        return;
    m_text = kept;
    emit textChanged();
}

bool CommentsPanelModel::hasUser() const
{
    return m_session.user().has_value();
}

double CommentsPanelModel::userId() const
{
    return double(m_session.userOrEmpty().id);
}

QString CommentsPanelModel::userAvatar() const
{
    return m_session.userOrEmpty().avatarUrlOrEmpty();
}

// Gives a copy, so it stays valid when the thread changes. Empty when there is no thread or the
// thread does not hold the id, which callers must test before using m_thread.
std::optional<Comment> CommentsPanelModel::comment(qint64 id) const
{
    return m_thread ? m_thread->find(id) : std::nullopt;
}

// Editing and deleting follow the rights that came with the comment, reporting follows authorship:
// someone allowed to delete another user's comment gets both "delete" and "report". The keys must
// match those menuChosen() compares.
QVariantList CommentsPanelModel::menuEntries(const Comment &comment) const
{
    QVariantList entries;
    if (comment.can.edit)
        entries.append(menuEntry(QStringLiteral("Изменить"), "edit", "edit"));
    if (comment.can.delete_)
        entries.append(menuEntry(QStringLiteral("Удалить"), "trash", "delete", MenuTone::danger));
    // Nobody signed in is nobody's author either.
    const auto &viewer = m_session.user();
    if (!viewer || viewer->id != comment.author.id)
        entries.append(menuEntry(QStringLiteral("Пожаловаться"), "flag", "report"));
    return entries;
}

void CommentsPanelModel::setSort(const QString &sort)
{
    if (m_thread)
        m_thread->setSort(sort);
}

void CommentsPanelModel::openSortMenu(QQuickItem *anchor)
{
    QVariantList entries;
    const QString current = m_thread ? m_thread->sort() : QString();
    for (const SortOption &option : sortOptions()) {
        // The key goes out with the entry and comes back as the menu's answer, ready for
        // setSort(). The current order carries the check icon.
        QVariantMap entry = menuEntry(option.label, current == QLatin1String(option.key) ? "check" : "", option.key);
        entries.append(entry);
    }
    Dialogs::showAppMenu(anchor, entries, this, [this](const QVariant &chosen) {
        if (chosen.isValid())
            setSort(chosen.toString());
    });
}

void CommentsPanelModel::retry()
{
    if (m_thread)
        m_thread->load();
}

void CommentsPanelModel::loadMore()
{
    if (m_thread)
        m_thread->loadMore();
}

void CommentsPanelModel::startReply(qint64 commentId)
{
    const auto answered = comment(commentId);
    if (!m_canWrite || !answered)
        return;
    // The modes exclude each other: with m_editing still set, runSubmit() would send this reply as
    // an update.
    m_editing.reset();
    m_replyTo = answered;
    const QString username = answered->author.usernameOrEmpty();
    const QString mention = QLatin1Char('@') + username;
    // A draft with no room left for the mention keeps all of itself.
    const bool mentions = !username.isEmpty() && !m_text.contains(mention)
                          && m_text.size() + mention.size() + 2 <= maxTextLength();
    // For the username "user1" the draft "да" becomes "@user1, да". The 2 counted above is the
    // comma and space, so this 6-character mention fits a draft of up to 1992 characters. A second
    // tap finds the mention and adds nothing.
    if (mentions)
        setText(mention + QStringLiteral(", ") + m_text);
    emit changed();
    emit inputFocusRequested(mentions);
}

// Unlike a reply, an edit does not need m_canWrite: inputShown() is true while m_editing is set,
// so the bar appears even in a read-only thread. The comment's body replaces the current draft.
void CommentsPanelModel::startEdit(qint64 commentId)
{
    const auto edited = comment(commentId);
    if (!edited)
        return;
    m_replyTo.reset();
    m_editing = edited;
    setText(edited->body);
    // Goes before the focus request, since the input bar may become visible only through this
    // signal.
    emit changed();
    emit inputFocusRequested(true);
}

void CommentsPanelModel::cancelMode()
{
    m_replyTo.reset();
    m_editing.reset();
    setText(QString());
    emit changed();
}

void CommentsPanelModel::submit()
{
    // runSubmit() catches a failed request itself, so its job can be dropped here.
    runSubmit();
}

Job<void> CommentsPanelModel::runSubmit()
{
    const QString text = m_text.trimmed();
    // m_sending turns away a second tap while the first request is under way, which would
    // otherwise send the text twice.
    if (text.isEmpty() || m_sending || !m_thread)
        co_return;
    // The handle, the target and the parent are copied before the wait, so a mode changed
    // meanwhile cannot redirect the text. With a reply chosen as the one answered, say 12 under
    // root 5, the parent is 5; for root 5 itself, which has no parentId, it is 5 too.
    const Handle<CommentsController> thread = m_thread;
    const std::optional<qint64> edited = m_editing ? std::optional<qint64>(m_editing->id) : std::nullopt;
    // Every reply goes to a root: a reply to a reply goes to its root.
    const std::optional<qint64> parent =
        m_replyTo ? std::optional<qint64>(m_replyTo->parentId.value_or(m_replyTo->id)) : std::nullopt;
    m_sending = true;
    emit changed();
    try {
        if (edited)
            co_await thread->update(*edited, text);
        else
            co_await thread->add(text, parent);
        // A throw from either request skips this line, which is how the text and the mode survive
        // a failure.
        cancelMode();
    } catch (...) {
        showError(this, std::current_exception());
    }
    // Stands after the try block so that success and failure both release the guard; left set, it
    // would block every later submit.
    m_sending = false;
    emit changed();
}

void CommentsPanelModel::toggleLike(qint64 commentId, QQuickItem *tile)
{
    // The thread puts a refused reaction back itself.
    Q_UNUSED(tile);
    // A comment found here also proves that m_thread is set, as comment() finds nothing without
    // it.
    if (const auto liked = comment(commentId))
        runUserAction(this, m_thread->toggleLike(*liked), view());
}

void CommentsPanelModel::pickReaction(qint64 commentId, QQuickItem *tile)
{
    const auto picked = comment(commentId);
    if (!picked)
        return;
    showReactionPicker(tile, picked->myReaction, this, [this, commentId](const QVariant &emoji) {
        if (!emoji.isValid())
            return;
        // Looked up again by id because the thread may have changed while the picker was open: the
        // reaction applies to the comment as it is now, or to nothing if it is gone.
        if (const auto current = comment(commentId))
            runUserAction(this, m_thread->react(*current, emoji.toString()), view());
    });
}

void CommentsPanelModel::openReactors(qint64 commentId, QQuickItem *tile)
{
    const auto reacted = comment(commentId);
    if (!reacted || reacted->likesCount <= 0)
        return;
    // The sheet asks for its pages later, so it captures the repository and the id and does not
    // depend on this panel.
    CommentsRepository *repository = &container().read(commentsRepositoryProvider);
    showReactorsSheet(tile, [repository, commentId](int page) { return repository->reactors(commentId, page); });
}

void CommentsPanelModel::openAuthor(qint64 commentId)
{
    const auto written = comment(commentId);
    const QString username = written ? written->author.usernameOrEmpty() : QString();
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void CommentsPanelModel::openMenu(qint64 commentId, QQuickItem *tile)
{
    const auto chosen = comment(commentId);
    if (!chosen)
        return;
    // The answer comes later, so the comment is held by copy and the tile by a QPointer, which
    // turns null if the tile is destroyed.
    Dialogs::showAppMenu(tile, menuEntries(*chosen), this, [this, tile = QPointer<QQuickItem>(tile), chosen = *chosen](const QVariant &key) {
        if (key.isValid())
            menuChosen(chosen, key.toString(), tile);
    });
}

// A reply's tile is drawn anew when its root changes, so the tile that was
// tapped may be gone while the comment is still shown: what the actions tell
// shows while the panel does.
void CommentsPanelModel::menuChosen(const Comment &chosen, const QString &key, QPointer<QQuickItem> tile)
{
    QQuickItem *anchor = tile ? tile.data() : view();
    if (key == QLatin1String("edit")) {
        startEdit(chosen.id);
    } else if (key == QLatin1String("delete")) {
        // Any answer other than true deletes nothing. The thread is tested again because the
        // answer arrives after this call has returned.
        Dialogs::confirm(anchor, deleteQuestion, {}, this, [this, chosen](const QVariant &confirmed) {
            if (confirmed.toBool() && m_thread)
                runUserAction(this, m_thread->remove(chosen), view());
        });
    } else if (key == QLatin1String("report")) {
        // Reports of comments go through the posts repository too; the type "comment" tells the
        // service what kind of item the id belongs to.
        showReportSheet(anchor, QStringLiteral("комментарий"), this, [this, id = chosen.id](const QVariant &reason) {
            if (reason.isValid())
                runUserAction(this,
                              container().read(postsRepositoryProvider).report(id, reason.toString(),
                                                                               QStringLiteral("comment")),
                              view(), reportSentText);
        });
    }
}

} // namespace pelm
