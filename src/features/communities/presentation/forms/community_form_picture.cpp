/*
 * Prepares a picked picture for upload, on the calling thread or on a pool thread, and answers
 * whether a camera can be offered. The threaded variant runs the plain one and hands its result
 * over through a future. The camera answer comes from a replaceable probe if one is set, else from
 * the system's video inputs.
 */
#include "features/communities/presentation/forms/community_form_picture.h"

#include "core/utils/picture_fit.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QPromise>
#include <QTemporaryFile>
#include <QThreadPool>

#include <memory>

namespace pelm {

namespace {

std::function<bool()> &cameraProbe()
{
    static std::function<bool()> probe;
    return probe;
}

} // namespace

std::optional<UploadFile> fitCommunityPicture(const QString &path, const QString &folder, int maxWidth,
                                              const QString &defaultName)
{
    return fitPicture(path, folder, maxWidth, kCommunityPictureQuality, defaultName);
}

QFuture<std::optional<UploadFile>> fitCommunityPictureOffThread(const QString &path, const QString &folder,
                                                                int maxWidth, const QString &defaultName)
{
    // Shared because QPromise can only be moved, while the pool's std::function needs a copyable
    // callable. The lambda's copy keeps the promise alive after this function returns.
    auto promise = std::make_shared<QPromise<std::optional<UploadFile>>>();
    QFuture<std::optional<UploadFile>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, folder, maxWidth, defaultName] {
        promise->addResult(fitCommunityPicture(path, folder, maxWidth, defaultName));
        promise->finish();
    });
    return future;
}

bool communityFormHasCamera()
{
    // An empty std::function tests false, so without a probe the devices are asked.
    if (const auto &probe = cameraProbe())
        return probe();
    return !QMediaDevices::videoInputs().isEmpty();
}

void setCommunityFormCameraProbe(std::function<bool()> probe)
{
    cameraProbe() = std::move(probe);
}

} // namespace pelm
