/*
 * Holds the state of the form that publishes one video as a reel: caption, picked file and its
 * size, current error and upload progress. A picked file is checked first and lands in take(),
 * which either stores it or refuses it with a toast. publish() then hands copies of file and
 * caption to send(), a coroutine that uploads them, puts the new reel at the head of the lists it
 * belongs to and swaps the form for the player. A failure ends up in m_error, which the three
 * error getters split by field.
 */
#include "features/reels/presentation/reel_upload_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/widgets/feedback.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/data/reels_repository.h"
#include "core/widgets/text_limit.h"

#include <cmath>

namespace pelm {

namespace {

const QString kFallbackName = QStringLiteral("video.mp4");

} // namespace

QString videoSizeText(qint64 bytes)
{
    // QString::number writes a dot in every locale, so the comma has to be put in by hand.
    // 1,572,864 bytes divided by 1,048,576 give "1,5".
    return QString::number(double(bytes) / 1048576.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString uploadProgressText(double fraction)
{
    // The raw fraction is compared, not the rounded one: 0.987 still reads "Загрузка 99%", while
    // 0.99 switches the text, so "100%" is not shown.
    if (fraction >= 0.99)
        return QStringLiteral("Сервер принимает файл…");
    return QStringLiteral("Загрузка ") + QString::number(std::lround(fraction * 100)) + QLatin1Char('%');
}

ReelUploadPage::ReelUploadPage(QObject *parent)
    : UploadFormModel({QStringLiteral("video"), QStringLiteral("caption")}, failedText, parent)
{
}

void ReelUploadPage::setCaption(const QString &caption)
{
    setText(m_caption, TextLimit::fitted(m_caption, caption, maxCaptionLength));
}

QString ReelUploadPage::pickDetail() const
{
    return hasFile() ? videoSizeText(m_fileSize) + QStringLiteral(" МБ · заменить") : QString();
}

QString ReelUploadPage::videoError() const
{
    return fieldMessage(m_error, QStringLiteral("video"));
}

QString ReelUploadPage::captionError() const
{
    return fieldMessage(m_error, QStringLiteral("caption"));
}

QString ReelUploadPage::otherError() const
{
    // A message already shown beside a field is not repeated here.
    if (!m_error || !videoError().isEmpty() || !captionError().isEmpty())
        return {};
    return m_error->message;
}

QStringList ReelUploadPage::videoFilters()
{
    return {QStringLiteral("Видео (*.mp4 *.webm *.mov)")};
}

QUrl ReelUploadPage::videosFolder()
{
    return userFolder(QStandardPaths::MoviesLocation);
}

void ReelUploadPage::pick()
{
    if (!busy() && !checking())
        emit pickRequested();
}

void ReelUploadPage::picked(const QUrl &file)
{
    // Checked again although pick() did so: the dialog stays open for a while, and a publish may
    // have begun meanwhile.
    if (busy() || checking() || file.isEmpty())
        return;
    checkPick(file, kFallbackName, [this](const std::optional<PickedFile> &found) { return take(found); });
}

bool ReelUploadPage::take(const std::optional<PickedFile> &picked)
{
    // Both refusals return before any member is written, which is what keeps the previous pick
    // intact.
    if (!picked) {
        showSnack(this, pickFailedText, ToastTone::error);
        return false;
    }
    // Exactly 200 МБ still goes.
    if (picked->bytes > maxBytes) {
        showSnack(this, tooLargeText, ToastTone::info);
        return false;
    }
    m_file = picked->file;
    m_fileSize = picked->bytes;
    // A new file makes the last attempt's error stale, including one about the caption.
    m_error.reset();
    emit changed();
    return true;
}

void ReelUploadPage::publish()
{
    if (busy() || waitForCheck())
        return;
    if (!m_file) {
        m_error = ApiException(noVideoText);
        emit changed();
        return;
    }
    send(*m_file, m_caption.trimmed());
}

// The screen's going ends the job at its next step: a reel that arrives
// afterwards changes nothing here and goes into no list.
Job<void> ReelUploadPage::send(UploadFile file, QString caption)
{
    // File and caption are taken by value, so they live in the coroutine's frame across the wait,
    // whatever happens to the form's fields.
    begin();
    setProgress(0);
    try {
        const Reel reel =
            co_await container().read(reelsRepositoryProvider).publish(file, caption, progressReporter());
        if (const Handle<ReelListController> feed = openReelList(container(), ReelSource::feed()))
            feed->prepend(reel);
        const Session &session = container().read(sessionProvider);
        const QString username = session.user() ? session.user()->usernameOrEmpty() : QString();
        if (!username.isEmpty()) {
            if (const Handle<ReelListController> own = openReelList(container(), ReelSource::user(username)))
                own->prepend(reel);
        }
        showSnack(this, doneText);
        finish();
        setProgress(std::nullopt);
        // This screen closes, and the player opens on the new reel.
        Navigator &moves = navigator();
        // Popping before pushing takes the form off the stack, so going back from the player does
        // not return to it.
        moves.pop();
        moves.push(AppRoutes::reelPath(reel.id));
        co_return;
    } catch (...) {
        const auto failure = std::current_exception();
        // A cancelled job skips fail() and the two closing calls below, which serve real failures
        // only.
        if (isCancellation(failure))
            co_return;
        fail(failure);
    }
    finish();
    setProgress(std::nullopt);
}

} // namespace pelm
