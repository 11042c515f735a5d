/*
 * Drives the message field of a conversation: its text, stored draft, edit and reply modes, and
 * the sending of text and files. The thread owns the modes; followThread() compares them with the
 * ids last seen and fills or restores the field. Typed text reaches the draft storage through a
 * timer, while an edited message stays out of it and the user's own text waits in m_beforeEdit. A
 * send empties the field and the draft first, then goes through dispatch(), and a failure other
 * than a cancellation puts the text back. Files are inspected on a pool thread before they are
 * sent.
 */
#include "features/messages/presentation/message_composer.h"

#include "core/models/message.h"
#include "core/network/api_client.h"
#include "core/network/upload_file.h"
#include "core/providers/root_providers.h"
#include "core/storage/draft_storage.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/messages/application/outgoing_sends.h"
#include "features/messages/data/outgoing_message.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace pelm {

namespace {

const char *const kPhotoPatterns = "*.jpg *.jpeg *.png *.gif *.webp";
const char *const kFilePatterns = "*.jpg *.jpeg *.png *.gif *.webp *.mp4 *.webm *.mov *.mp3 *.ogg *.wav *.m4a "
                                  "*.pdf *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.txt *.csv *.zip *.rar *.7z";

} // namespace

// The result of inspecting the chosen files. sendPicked() tests `failed` first, then `tooLarge`,
// and uses `files` only when neither is set, so the list may be incomplete after a failure.
struct ComposerModel::Picked {
    QList<UploadFile> files;
    // The first file over the size limit.
    std::optional<QString> tooLarge;
    // Some file is gone or cannot be read.
    bool failed = false;
};

namespace {

// The sizes come from the file system alone, before any byte is read; a
// folder on a slow or network disk may take long to answer, so this runs off
// the UI thread.
QFuture<ComposerModel::Picked> inspectOffThread(const QList<QUrl> &urls);

} // namespace

ComposerModel::ComposerModel(QObject *parent) : ScreenModel(parent)
{
    m_drafts = container().guard(draftStorageProvider);
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setInterval(draftDelay);
    connect(&m_draftTimer, &QTimer::timeout, this, &ComposerModel::writeDraft);
}

ComposerModel::~ComposerModel()
{
    m_draftTimer.stop();
    // Without a thread, m_editingId, the last edit followThread() saw, tells whether the field
    // holds a message being edited. Writing that text would replace the user's draft. Otherwise
    // the write happens now, since the stopped timer can no longer do it.
    const bool inEdit = m_thread ? m_thread->editing().has_value() : m_editingId.has_value();
    if (!inEdit)
        writeDraft();
}

void ComposerModel::onStart()
{
    m_started = true;
    m_sends = container().guard(outgoingSendsProvider);
    if (const Handle<OutgoingSends> sends = m_sends.lock())
        connect(sends.get(), &OutgoingSends::returned, this, &ComposerModel::takeBack);
    // A draft key set before the start was passed over by restoreDraft(), so it is tried again
    // here.
    restoreDraft();
}

void ComposerModel::setThread(ThreadController *thread)
{
    if (thread == m_thread)
        return;
    if (m_thread)
        disconnect(m_thread, nullptr, this, nullptr);
    m_thread = thread;
    if (m_thread)
        connect(m_thread, &ThreadController::changed, this, &ComposerModel::followThread);
    emit threadChanged();
    // The new thread may already be in edit or reply mode, and its next change may be far off, so
    // its state is taken over at once.
    followThread();
}

void ComposerModel::setDraftKey(const QString &key)
{
    if (key == m_draftKey)
        return;
    m_draftKey = key;
    emit changed();
    restoreDraft();
}

void ComposerModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // `changed` stands for many properties, so typing emits it only when hasText() flips, not at
    // each key.
    if (hasText() != m_hadText) {
        m_hadText = hasText();
        emit changed();
    }
    // An edit is no draft: the text typed before it is what the draft keeps.
    if (editing() || m_draftKey.isEmpty())
        return;
    // Each change restarts the timer, so the draft is written once the text has rested for
    // draftDelay.
    m_draftTimer.start();
}

bool ComposerModel::sending() const
{
    return m_thread && m_thread->sending();
}

bool ComposerModel::editing() const
{
    return m_thread && m_thread->editing().has_value();
}

QString ComposerModel::blockCode() const
{
    return m_thread ? m_thread->sendBlockCode() : QString();
}

QString ComposerModel::blockText(const QString &code)
{
    const auto block = SendBlock::byCode(code);
    if (!block)
        return {};
    switch (block->value()) {
    case SendBlock::blockedByMe:
        return QStringLiteral("Вы заблокировали этого пользователя.");
    case SendBlock::blockedByThem:
        return QStringLiteral("Пользователь ограничил общение.");
    case SendBlock::messagesRestricted:
        return QStringLiteral("Пользователь ограничил, кто может ему писать.");
    case SendBlock::muted:
        return QStringLiteral("Администрация временно ограничила вам отправку сообщений.");
    }
    return {};
}

bool ComposerModel::canUnblock() const
{
    return SendBlock::byCode(blockCode()) == SendBlock(SendBlock::blockedByMe);
}

bool ComposerModel::barShown() const
{
    return m_thread && (m_thread->editing() || m_thread->replyTo());
}

QString ComposerModel::barIcon() const
{
    return editing() ? QStringLiteral("edit") : QStringLiteral("reply");
}

QString ComposerModel::barTitle() const
{
    if (!m_thread)
        return {};
    if (m_thread->editing())
        return QStringLiteral("Редактирование");
    const auto &reply = m_thread->replyTo();
    if (!reply)
        return {};
    if (reply->sender)
        return reply->sender->name;
    return reply->isMine ? QStringLiteral("Вы") : QStringLiteral("Ответ");
}

QString ComposerModel::barText() const
{
    if (!m_thread)
        return {};
    if (const auto &edited = m_thread->editing())
        return edited->bodyOrEmpty();
    if (const auto &reply = m_thread->replyTo())
        return reply->previewText();
    return {};
}

QString ComposerModel::hint() const
{
    return editing() ? QStringLiteral("Изменить сообщение…") : QStringLiteral("Сообщение…");
}

QString ComposerModel::sendIcon() const
{
    return editing() ? QStringLiteral("check") : QStringLiteral("arrow-up");
}

QString ComposerModel::sendTooltip() const
{
    return editing() ? QStringLiteral("Сохранить") : QStringLiteral("Отправить");
}

QStringList ComposerModel::photoFilters()
{
    return {QStringLiteral("Изображения (") + QLatin1String(kPhotoPatterns) + QLatin1Char(')')};
}

QStringList ComposerModel::fileFilters()
{
    return {QStringLiteral("Фото, видео, аудио и документы (") + QLatin1String(kFilePatterns) + QLatin1Char(')')};
}

QString ComposerModel::tooLargeText(const QString &fileName)
{
    // The limit is in bytes and 1048576 of them make one megabyte; the division is whole, so
    // 10485760 would print as 10.
    return QStringLiteral("Файл «") + fileName + QStringLiteral("» больше ") + QString::number(maxFileBytes / 1048576)
        + QStringLiteral(" МБ.");
}

// The thread's modes drive the field: a message taken up for editing fills
// it, the end of an edit empties it, a new reply target calls the user back
// to it.
void ComposerModel::followThread()
{
    const std::optional<Message> edited = m_thread ? m_thread->editing() : std::nullopt;
    const std::optional<Message> reply = m_thread ? m_thread->replyTo() : std::nullopt;
    const std::optional<qint64> editedId = edited ? std::optional<qint64>(edited->id) : std::nullopt;
    const std::optional<qint64> replyId = reply ? std::optional<qint64>(reply->id) : std::nullopt;

    // Modes are compared by message id. The thread also reports changes that have nothing to do
    // with the mode, and refilling the field on those would wipe out what the user has altered so
    // far.
    if (editedId != m_editingId) {
        const bool wasEditing = m_editingId.has_value();
        m_editingId = editedId;
        if (edited) {
            // Only the step from no edit into one sets text aside. Going straight from editing
            // message 5 to message 8 keeps m_beforeEdit, because the field then holds the text of
            // message 5 and not the user's own.
            if (!wasEditing) {
                // The typed text stays the draft while the field shows the
                // message, and comes back when the edit ends.
                m_beforeEdit = m_text;
                // writeDraft() stores m_text, so a pending write has to happen before the field is
                // filled with the message.
                if (m_draftTimer.isActive()) {
                    m_draftTimer.stop();
                    writeDraft();
                }
            }
            setText(edited->bodyOrEmpty());
            emit focusRequested(true);
        } else if (wasEditing) {
            // The edit is over by now, so setText() starts the draft timer again, and whatever
            // takeBack() merged into m_beforeEdit meanwhile reaches the draft too. The exchange
            // leaves nothing behind for the next edit.
            setText(std::exchange(m_beforeEdit, std::nullopt).value_or(QString()));
            emit caretToEndRequested();
        }
    }
    // Only a new target asks for the focus; dropping the reply is just recorded.
    if (replyId != m_replyId) {
        m_replyId = replyId;
        if (reply)
            emit focusRequested(false);
    }
    emit changed();
}

void ComposerModel::restoreDraft()
{
    // Both onStart() and setDraftKey() call this, in either order. The first call that finds the
    // model started and a key set does the read, and m_restoreAsked makes it the only one.
    if (!m_started || m_restoreAsked || m_draftKey.isEmpty())
        return;
    m_restoreAsked = true;
    readDraft(m_draftKey);
}

Job<void> ComposerModel::readDraft(QString key)
{
    const Handle<DraftStorage> drafts = m_drafts.lock();
    if (!drafts)
        co_return;
    const std::optional<QString> draft = co_await drafts->read(key);
    // The key can change while the read is suspended; the draft then belongs to another
    // conversation and is dropped.
    if (!draft || draft->isEmpty() || key != m_draftKey)
        co_return;
    // An edit that began first has the field: the draft waits for its end.
    if (editing()) {
        // m_beforeEdit is what followThread() puts back after the edit. It takes the draft only
        // when it is empty, so text typed before the edit wins.
        if (m_beforeEdit && m_beforeEdit->isEmpty())
            m_beforeEdit = *draft;
        co_return;
    }
    // What the user typed meanwhile wins over what was stored.
    if (!m_text.isEmpty())
        co_return;
    setText(*draft);
    emit caretToEndRequested();
}

void ComposerModel::writeDraft()
{
    if (m_draftKey.isEmpty())
        return;
    if (const Handle<DraftStorage> drafts = m_drafts.lock())
        drafts->write(m_draftKey, m_text);
}

void ComposerModel::clearDraft()
{
    // Emptying the field just before a send may have started the timer, so it is stopped here;
    // otherwise a write would follow the clear.
    m_draftTimer.stop();
    if (m_draftKey.isEmpty())
        return;
    if (const Handle<DraftStorage> drafts = m_drafts.lock())
        drafts->clear(m_draftKey);
}

void ComposerModel::takeBack(const QString &draftKey, const QString &text)
{
    // The signal is not addressed to one composer, so the key decides whether the text belongs to
    // this conversation.
    if (draftKey != m_draftKey || text.isEmpty())
        return;
    if (editing()) {
        // The field holds the edited message, so the returned text joins the one set aside and
        // shows up when the edit ends.
        m_beforeEdit = OutgoingSends::merged(text, m_beforeEdit.value_or(QString()));
        return;
    }
    setText(OutgoingSends::merged(text, m_text));
    emit caretToEndRequested();
}

Job<void> ComposerModel::dispatch(const OutgoingMessage &message)
{
    const Handle<OutgoingSends> sends = m_sends.lock();
    if (!sends)
        return m_thread->send(message);
    // A handle of the conversation's own, so that it stays open for the send.
    Handle<ThreadController> thread;
    if (container().exists(threadProvider, m_thread->key()))
        thread = container().acquire(threadProvider, m_thread->key());
    // The thread registered under this key need not be the one shown here. The message must go
    // through the thread whose modes the field follows, so in that case its pointer is wrapped
    // instead.
    if (thread.get() != m_thread)
        thread = Handle<ThreadController>(Handle<ThreadController>(), m_thread.data());
    return sends->send(std::move(thread), m_draftKey, message, this);
}

void ComposerModel::submit()
{
    send();
}

bool ComposerModel::keyPressed(int key, int modifiers, bool autoRepeat)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The keypad modifier is left out of the mask, so Enter on the number pad sends too. With
    // Shift, Ctrl or Alt held the key is reported as unused and left to the caller.
    const auto held = Qt::KeyboardModifiers(modifiers) & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held)
        return false;
    // A held Enter sends once and types nothing more.
    if (!autoRepeat)
        submit();
    return true;
}

bool ComposerModel::escapePressed()
{
    if (!m_thread)
        return false;
    // One press ends one mode, the edit before the reply. Leaving the edit lets followThread()
    // bring back the text typed before it; false tells the caller that there was nothing to close.
    if (m_thread->editing()) {
        m_thread->setEditing(std::nullopt);
        return true;
    }
    if (m_thread->replyTo()) {
        m_thread->setReplyTo(std::nullopt);
        return true;
    }
    return false;
}

void ComposerModel::closeBar()
{
    escapePressed();
}

Job<void> ComposerModel::send()
{
    const QString text = m_text.trimmed();
    if (text.isEmpty() || sending() || !m_thread)
        co_return;
    // The length is that of the trimmed text in UTF-16 units, so an emoji outside the basic plane
    // counts as 2.
    if (text.size() > maxLength) {
        showSnack(this, tooLongText, ToastTone::info);
        co_return;
    }
    QPointer<ThreadController> thread = m_thread;
    std::exception_ptr failure;

    if (const auto &edited = thread->editing()) {
        try {
            // An edit touches neither the draft nor the field here, so after a failure the altered
            // text is still there for another try.
            co_await thread->edit(edited->id, text);
        } catch (...) {
            failure = std::current_exception();
        }
        // Saved, the thread has left edit mode, and the field holds again
        // what was typed before the edit.
        if (failure && !isCancellation(failure))
            showError(this, failure);
        co_return;
    }

    // From here on the send works with its own copy of the text, and the field is free for the
    // next message. clearDraft() must come second, since setText() starts the draft timer that it
    // stops.
    setText(QString());
    clearDraft();
    const OutgoingMessage message = OutgoingMessage::text(text);
    try {
        co_await dispatch(message);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCancellation(failure))
        co_return;
    if (failure) {
        // Back as it was sent; the draft follows once the pause is over.
        setText(text);
        showError(this, failure);
    }
    // Reached after success and failure alike; a cancelled send leaves the focus where it is.
    emit focusRequested(failure != nullptr);
}

void ComposerModel::attach()
{
    if (!canAttach() || !m_thread)
        return;
    emit focusReleased();
    QVariantMap file = menuEntry(QStringLiteral("Файл"), "paperclip", "file");
    file.insert(QStringLiteral("subtitle"), QStringLiteral("До 10 МБ, до 10 штук"));
    const QVariantList entries{menuEntry(QStringLiteral("Фото"), "images", "photo"), file};
    // The menu settles only the kind. The picking happens outside this class, which is told by
    // pickRequested and takes files through sendFiles().
    Dialogs::showAppMenu(view(), entries, this, [this](const QVariant &chosen) {
        const QString kind = chosen.toString();
        if (kind == QLatin1String("photo") || kind == QLatin1String("file"))
            emit pickRequested(kind);
    });
}

void ComposerModel::sendFiles(const QList<QUrl> &files)
{
    sendPicked(files);
}

Job<void> ComposerModel::sendPicked(QList<QUrl> files)
{
    if (files.isEmpty())
        co_return;
    if (files.size() > maxFiles) {
        showSnack(this, tooManyFilesText, ToastTone::info);
        co_return;
    }
    // The files go together or not at all: a single unreadable or oversized one ends the send with
    // the field and draft untouched.
    const Picked picked = co_await inspectOffThread(files);
    if (picked.failed) {
        showSnack(this, pickFailedText, ToastTone::error);
        co_return;
    }
    if (picked.tooLarge) {
        showSnack(this, tooLargeText(*picked.tooLarge), ToastTone::info);
        co_return;
    }
    // Checked after the wait, because the thread may have gone while the files were inspected.
    if (!m_thread)
        co_return;
    // Read only now, so the caption includes what was typed during the inspection. It may be
    // empty, as the files alone make a message.
    const QString caption = m_text.trimmed();
    setText(QString());
    clearDraft();
    std::exception_ptr failure;
    // Named before the co_await: GCC 12 destroys a braced temporary there
    // twice.
    const OutgoingMessage message{.body = caption, .attachments = picked.files};
    try {
        co_await dispatch(message);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || isCancellation(failure))
        co_return;
    // Only the caption comes back; the files are not kept and have to be picked again.
    setText(caption);
    showError(this, failure);
}

namespace {

QFuture<ComposerModel::Picked> inspectOffThread(const QList<QUrl> &urls)
{
    // The promise is shared because the pool takes its task as a std::function, which must be
    // copyable, while a QPromise can only be moved.
    auto promise = std::make_shared<QPromise<ComposerModel::Picked>>();
    QFuture<ComposerModel::Picked> future = promise->future();
    promise->start();
    // The task captures the promise and its own copy of the list, nothing of the composer, so it
    // may outlast the screen.
    QThreadPool::globalInstance()->start([promise, urls] {
        ComposerModel::Picked picked;
        for (const QUrl &url : urls) {
            const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
            const QFileInfo info(path);
            // A URL that is not a local file has an empty path and fails here, as do a folder and
            // a missing file. One failure rejects the whole choice, so the rest is not looked at.
            if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
                picked.failed = true;
                break;
            }
            try {
                picked.files.append(UploadFile::fromPath(path));
            } catch (const UploadReadError &) {
                picked.failed = true;
                break;
            }
            // A file of exactly maxFileBytes passes. The first name over the limit is kept, and
            // the loop goes on, because an unreadable file further down takes precedence in
            // sendPicked().
            if (info.size() > ComposerModel::maxFileBytes && !picked.tooLarge)
                picked.tooLarge = picked.files.last().filename;
        }
        // Both breaks lead here as well, so the waiting coroutine gets its result after a failure
        // too.
        promise->addResult(std::move(picked));
        promise->finish();
    });
    return future;
}

} // namespace

} // namespace pelm
