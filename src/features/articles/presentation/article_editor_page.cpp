/*
 * Drives the article editor: it loads an article, holds the field texts, applies formatting tools,
 * handles the cover and saves. m_slug tells how the page was opened, while m_article is the last
 * article the service returned; once it is set, a save updates instead of creating, and a picked
 * cover is uploaded at once instead of waiting in m_pendingCover. Loading, cover work and saving
 * are coroutines that raise a flag, signal, await the service and lower the flag again on success
 * and failure alike.
 */
#include "features/articles/presentation/article_editor_page.h"

#include "core/models/change_clock.h"
#include "core/navigation/app_routes.h"
#include "core/network/api_exception.h"
#include "core/widgets/feedback.h"
#include "features/articles/application/article_controller.h"
#include "features/articles/application/article_list_controller.h"
#include "features/articles/application/editor_tools.h"
#include "features/articles/data/articles_repository.h"
#include "core/widgets/text_limit.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

namespace pelm {

namespace {

// Scaling a photo of many megapixels takes long enough to stall the window.
QFuture<QString> fitCoverOffThread(const QString &path, const QString &folder)
{
    // Shared because the pool's task must be copyable, which a QPromise is not; the task's copy
    // also keeps it alive until the result is in.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, folder] {
        promise->addResult(fitCoverPicture(path, folder));
        promise->finish();
    });
    return future;
}

} // namespace

ArticleEditorPage::ArticleEditorPage(QObject *parent)
    : FormModel({QStringLiteral("title"), QStringLiteral("excerpt"), QStringLiteral("body"), QStringLiteral("cover")},
                saveFailedText, parent)
{
}

// An empty slug means a new article, with nothing to fetch.
void ArticleEditorPage::onStart()
{
    if (!m_slug.isEmpty())
        load();
}

int ArticleEditorPage::state() const
{
    // Loading is asked first, so a retry shows as loading and not as the earlier failure.
    if (m_loading)
        return PageState::loading;
    return m_loadError.isEmpty() ? PageState::ready : PageState::failed;
}

QString ArticleEditorPage::headerTitle() const
{
    if (state() != PageState::ready)
        return QStringLiteral("Редактор");
    // Both are asked because a new article may already be saved while m_slug is still empty, as
    // when its cover failed after the text went through.
    if (m_slug.isEmpty() && !m_article)
        return QStringLiteral("Новый материал");
    return !m_article || m_article->isDraft ? QStringLiteral("Черновик") : QStringLiteral("Правка");
}

void ArticleEditorPage::setPreview(bool preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    emit changed();
}

void ArticleEditorPage::setTitle(const QString &title)
{
    // The comparison below is with the text as fitted to the limit, not with the argument, so
    // input that changes nothing in the end sends no signal. The other two fields work alike.
    const QString kept = TextLimit::fitted(m_title, title, maxTitleLength);
    if (m_title == kept)
        return;
    m_title = kept;
    emit fieldsChanged();
}

void ArticleEditorPage::setExcerpt(const QString &excerpt)
{
    const QString kept = TextLimit::fitted(m_excerpt, excerpt, maxExcerptLength);
    if (m_excerpt == kept)
        return;
    m_excerpt = kept;
    emit fieldsChanged();
}

void ArticleEditorPage::setBody(const QString &body)
{
    const QString kept = TextLimit::fitted(m_body, body, maxBodyLength);
    if (m_body == kept)
        return;
    m_body = kept;
    emit fieldsChanged();
}

QString ArticleEditorPage::counterText() const
{
    return bodyCounterText(m_body);
}

QUrl ArticleEditorPage::coverSource() const
{
    // A waiting picture wins over the saved cover, so the page shows what the next save will
    // upload.
    if (m_pendingCover)
        return QUrl::fromLocalFile(m_pendingCover->path);
    if (m_article && m_article->coverUrl && !m_article->coverUrl->isEmpty())
        return QUrl(*m_article->coverUrl);
    return {};
}

QString ArticleEditorPage::primaryLabel() const
{
    return draftable() ? QStringLiteral("Опубликовать") : QStringLiteral("Сохранить");
}

// Asks draftable() just as primaryLabel() does, so that the note and the button speak of the same
// case.
QString ArticleEditorPage::note() const
{
    return draftable() ? QStringLiteral("Минимум 200 знаков. Черновик виден только вам.")
                       : QStringLiteral("Адрес опубликованного материала не меняется.");
}

// The marks themselves stay out of the list: the view sends a key back to applyTool(), which looks
// the tool up again.
QVariantList ArticleEditorPage::tools() const
{
    QVariantList out;
    for (const EditorTool &tool : editorTools())
        out << QVariantMap{{QStringLiteral("key"), tool.key},
                           {QStringLiteral("icon"), tool.icon},
                           {QStringLiteral("tooltip"), tool.tooltip}};
    return out;
}

// Works on m_body, so the positions must refer to that text. Returns the selection to set
// afterwards as start and end, or an empty list for an unknown key.
QVariantList ArticleEditorPage::applyTool(const QString &key, int selectionStart, int selectionEnd)
{
    const auto tool = editorTool(key);
    if (!tool)
        return {};
    const ToolEdit edit = applyEditorTool(*tool, m_body, selectionStart, selectionEnd);
    // A body with no room for the tool's marks stays whole, as it is
    // selected.
    if (edit.text.size() > maxBodyLength)
        return {selectionStart, selectionEnd};
    setBody(edit.text);
    return {edit.selectionStart, edit.selectionEnd};
}

void ArticleEditorPage::reload()
{
    if (!m_slug.isEmpty())
        load();
}

Job<void> ArticleEditorPage::load()
{
    m_loading = true;
    m_loadError.clear();
    emit changed();
    try {
        const Article loaded = co_await container().read(articlesRepositoryProvider).show(m_slug);
        m_article = loaded;
        // Set past the setters: the service's texts are not cut to the limits, and one signal
        // covers all three. This happens only after the answer has arrived, so a failed reload
        // leaves the typed text alone.
        m_title = loaded.title;
        m_excerpt = loaded.excerptOrEmpty();
        m_body = loaded.bodyOrEmpty();
        emit fieldsChanged();
    } catch (...) {
        m_loadError = ApiException::fromFailure(std::current_exception(), loadFailedText).message;
    }
    m_loading = false;
    emit changed();
}

void ArticleEditorPage::pickCover(const QUrl &file)
{
    // One cover job at a time, and none during a save, which may itself be sending the waiting
    // picture.
    if (!file.isLocalFile() || m_coverBusy || busy())
        return;
    try {
        takeCover(UploadFile::fromPath(file.toLocalFile(), QStringLiteral("cover.jpg")));
    } catch (...) {
        showError(this, std::current_exception());
    }
}

Job<void> ArticleEditorPage::takeCover(UploadFile picked)
{
    m_coverBusy = true;
    emit changed();
    try {
        // Made for the first cover and kept by the page: QTemporaryDir deletes its folder when
        // destroyed, and m_pendingCover may point into it until a save.
        if (!m_coverFolder)
            m_coverFolder = std::make_unique<QTemporaryDir>();
        const QString fitted = co_await fitCoverOffThread(picked.path, m_coverFolder->path());
        // Another path means that a JPEG was written, so the name must follow: "photo.png" goes up
        // as "photo.jpg", and an empty base name as "cover.jpg".
        if (fitted != picked.path) {
            const QString base = QFileInfo(picked.filename).completeBaseName();
            picked = UploadFile{fitted, (base.isEmpty() ? QStringLiteral("cover") : base) + QStringLiteral(".jpg")};
        }
        // Without an article there is no slug to upload to; runSave() sends the picture once there
        // is one.
        if (!m_article)
            m_pendingCover = picked;
        else
            m_article = co_await container().read(articlesRepositoryProvider).setCover(m_article->slug, picked);
    } catch (...) {
        showError(this, std::current_exception());
    }
    m_coverBusy = false;
    emit changed();
}

void ArticleEditorPage::removeCover()
{
    if (m_coverBusy)
        return;
    // A waiting picture is dropped without a request, also when the article exists but its upload
    // failed. Past this point m_article is set, which runRemoveCover() relies on.
    if (m_pendingCover || !m_article) {
        m_pendingCover.reset();
        emit changed();
        return;
    }
    runRemoveCover();
}

Job<void> ArticleEditorPage::runRemoveCover()
{
    m_coverBusy = true;
    emit changed();
    try {
        m_article = co_await container().read(articlesRepositoryProvider).removeCover(m_article->slug);
    } catch (...) {
        showError(this, std::current_exception());
    }
    m_coverBusy = false;
    emit changed();
}

void ArticleEditorPage::save(bool publish)
{
    // A second press during a save is ignored, so it cannot create a second article.
    if (busy())
        return;
    runSave(publish);
}

// The saved article reaches the open lists and the open reader.
void ArticleEditorPage::adopt(const Article &article, quint64 askedAt)
{
    // Must come before m_article is set: its absence is what marks the article as newly created.
    // The second call of a save, after the cover, therefore counts as a change.
    syncSavedArticle(container(), article, !m_article);
    m_article = article;
    // Only a reader that already exists is updated; acquiring without this check could create one.
    if (container().exists(articleProvider, article.slug))
        container().acquire(articleProvider, article.slug)->set(article, askedAt);
}

Job<void> ArticleEditorPage::runSave(bool publish)
{
    begin();
    (publish ? m_publishing : m_savingDraft) = true;
    // m_article could not tell this later: it is set after the first answer, and already before a
    // retry.
    const bool openedAsNew = m_slug.isEmpty();
    emit changed();
    // Taken once before the first request, so typing meanwhile does not change what is sent. The
    // body goes untrimmed.
    const ArticleDraft draft{m_title.trimmed(), m_excerpt.trimmed(), m_body, publish};
    ArticlesRepository &repository = container().read(articlesRepositoryProvider);
    bool saved = false;
    try {
        Article answer;
        quint64 askedAt = ChangeClock::now();
        if (m_article)
            answer = co_await repository.update(m_article->slug, draft);
        else
            answer = co_await repository.create(draft);
        // Kept at once: should the cover fail now, the next save updates
        // this article instead of writing a second one.
        adopt(answer, askedAt);
        if (m_pendingCover) {
            // Read anew, since this is a request of its own with a later answer.
            askedAt = ChangeClock::now();
            answer = co_await repository.setCover(answer.slug, *m_pendingCover);
            // Dropped only after the upload succeeded; a failed one stays for the next save.
            m_pendingCover.reset();
            adopt(answer, askedAt);
        }
        saved = true;
    } catch (...) {
        fail(std::current_exception());
    }
    m_publishing = false;
    m_savingDraft = false;
    finish();
    emit changed();
    // A failed cover ends here too, although the text is saved: the page stays open for another
    // try.
    if (!saved || !m_article)
        co_return;

    showSnack(this, publish ? QStringLiteral("Опубликовано") : QStringLiteral("Черновик сохранён"));
    Navigator &moves = navigator();
    // Copied before pop(), which takes this page off the stack.
    const QString slug = m_article->slug;
    // Publishing replaces the editor with the article's page. The first save of a new draft
    // replaces it with the editor at the draft's own path; a draft opened by its slug stays where
    // it is.
    if (publish) {
        moves.pop();
        moves.push(AppRoutes::articlePath(slug));
    } else if (openedAsNew) {
        moves.pop();
        moves.push(AppRoutes::articleEditPath(slug));
    }
}

} // namespace pelm
