/*
 * Checks picked files on a small thread pool and ties the outcome to publishing. checkPick()
 * starts a coroutine that waits for the check, hands the result to the form and then runs a
 * publish that waitForCheck() put off. Upload progress goes separately, through progressReporter()
 * into setProgress().
 */
#include "core/presentation/upload_form_model.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace pelm {

namespace {

QFuture<std::optional<UploadFormModel::PickedFile>> inspectOffThread(const QUrl &url, const QString &fallbackName)
{
    using Found = std::optional<UploadFormModel::PickedFile>;
    // QPromise can only be moved; the shared pointer lets the task be copied and keeps the promise
    // alive until it has run.
    auto promise = std::make_shared<QPromise<Found>>();
    QFuture<Found> future = promise->future();
    promise->start();
    UploadFormModel::pickChecks().start([promise, url, fallbackName] {
        Found found;
        try {
            // A URL that is not local becomes an empty path, which fromPath() rejects by throwing,
            // so the result stays empty.
            const UploadFile file = UploadFile::fromPath(url.isLocalFile() ? url.toLocalFile() : QString(), fallbackName);
            found = UploadFormModel::PickedFile{file, QFileInfo(file.path).size()};
        } catch (...) {
            // No readable file there: the pick failed.
        }
        promise->addResult(std::move(found));
        promise->finish();
    });
    return future;
}

} // namespace

QThreadPool &UploadFormModel::pickChecks()
{
    // Never deleted: a QThreadPool's destructor waits for its threads, so a hanging disk would
    // hold up the exit.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

QUrl UploadFormModel::userFolder(QStandardPaths::StandardLocation location)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(folder);
}

void UploadFormModel::checkPick(const QUrl &url, const QString &fallbackName,
                                std::function<bool(const std::optional<PickedFile> &)> take)
{
    runCheck(url, fallbackName, std::move(take));
}

Job<void> UploadFormModel::runCheck(QUrl url, QString fallbackName,
                                    std::function<bool(const std::optional<PickedFile> &)> take)
{
    m_checking = true;
    emit changed();
    const std::optional<PickedFile> found = co_await inspectOffThread(url, fallbackName);
    // Cleared before publish() runs below, as waitForCheck() would otherwise put that publish off
    // again.
    m_checking = false;
    const bool taken = take(found);
    // A publish pressed meanwhile was meant for this pick, never for the
    // one it would have replaced.
    const bool publishes = std::exchange(m_publishWhenChecked, false) && taken;
    emit changed();
    if (publishes)
        publish();
}

bool UploadFormModel::waitForCheck()
{
    if (!m_checking)
        return false;
    m_publishWhenChecked = true;
    emit changed();
    return true;
}

void UploadFormModel::setProgress(std::optional<double> progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

ProgressCallback UploadFormModel::progressReporter()
{
    return [self = QPointer<UploadFormModel>(this)](qint64 sent, qint64 total) {
        // Reports without a known total are skipped, which also avoids dividing by zero; 50 of 200
        // bytes gives 0.25.
        if (self && total > 0)
            self->setProgress(qBound(0.0, double(sent) / double(total), 1.0));
    };
}

} // namespace pelm
