#include "features/reels/presentation/reel_upload_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/widgets/feedback.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/data/reels_repository.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <cmath>
#include <memory>

namespace pelm {

namespace {

const QString kFallbackName = QStringLiteral("video.mp4");

struct PickedVideo {
    std::optional<UploadFile> file;
    qint64 size = 0;
};

// Whether the picked file is there, and how large it is, asks the file
// system, and a slow or network disk may take long to answer: off the UI
// thread.
QFuture<PickedVideo> inspectOffThread(const QUrl &url)
{
    auto promise = std::make_shared<QPromise<PickedVideo>>();
    QFuture<PickedVideo> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, url] {
        PickedVideo picked;
        try {
            const UploadFile file = UploadFile::fromPath(url.isLocalFile() ? url.toLocalFile() : QString(), kFallbackName);
            picked.size = QFileInfo(file.path).size();
            picked.file = file;
        } catch (...) {
            // No readable file there: the pick failed.
        }
        promise->addResult(std::move(picked));
        promise->finish();
    });
    return future;
}

} // namespace

QString videoSizeText(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString uploadProgressText(double fraction)
{
    if (fraction >= 0.99)
        return QStringLiteral("Сервер принимает файл…");
    return QStringLiteral("Загрузка ") + QString::number(std::lround(fraction * 100)) + QLatin1Char('%');
}

ReelUploadPage::ReelUploadPage(QObject *parent)
    : FormModel({QStringLiteral("video"), QStringLiteral("caption")}, failedText, parent)
{
}

void ReelUploadPage::setCaption(const QString &caption)
{
    setText(m_caption, caption.left(maxCaptionLength));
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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(folder);
}

void ReelUploadPage::pick()
{
    if (!busy() && !m_picking)
        emit pickRequested();
}

void ReelUploadPage::picked(const QUrl &file)
{
    if (!busy() && !m_picking && !file.isEmpty())
        inspect(file);
}

Job<void> ReelUploadPage::inspect(QUrl url)
{
    m_picking = true;
    const PickedVideo picked = co_await inspectOffThread(url);
    m_picking = false;
    if (!picked.file) {
        showSnack(this, pickFailedText, ToastTone::error);
        co_return;
    }
    // Exactly 200 МБ still goes.
    if (picked.size > maxBytes) {
        showSnack(this, tooLargeText, ToastTone::info);
        co_return;
    }
    m_file = picked.file;
    m_fileSize = picked.size;
    m_error.reset();
    emit changed();
}

void ReelUploadPage::setProgress(std::optional<double> progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

void ReelUploadPage::publish()
{
    if (busy())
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
    begin();
    setProgress(0);
    QPointer<ReelUploadPage> self(this);
    const ProgressCallback onProgress = [self](qint64 sent, qint64 total) {
        if (self && total > 0)
            self->setProgress(qBound(0.0, double(sent) / double(total), 1.0));
    };
    try {
        const Reel reel = co_await container().read(reelsRepositoryProvider).publish(file, caption, onProgress);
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
        moves.pop();
        moves.push(AppRoutes::reelPath(reel.id));
        co_return;
    } catch (...) {
        const auto failure = std::current_exception();
        if (isCancellation(failure))
            co_return;
        fail(failure);
    }
    finish();
    setProgress(std::nullopt);
}

} // namespace pelm
