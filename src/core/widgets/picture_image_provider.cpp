#include "core/widgets/picture_image_provider.h"

#include "core/network/reply_done.h"
#include "core/widgets/picture_loader.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QThreadPool>

#include <atomic>

namespace pelm {

namespace {

class PictureResponse;

// One picture asked for. The engine's loader thread asks for it and may
// cancel it, the UI thread reads it, the pictures' thread decodes it; the
// response, which lives on the loader thread, may be gone before either
// ends.
struct PictureJob {
    QUrl address;
    int width = 0;
    std::atomic<bool> cancelled = false;
    // The answer on its way, on the UI thread.
    QPointer<QNetworkReply> reply;

    // Hands the picture (or the failure) to the response on its own thread,
    // if it still waits; from any thread.
    void deliver(const QImage &image, const QString &error);

    QMutex mutex;
    PictureResponse *response = nullptr;
};

class PictureResponse : public QQuickImageResponse {
public:
    explicit PictureResponse(std::shared_ptr<PictureJob> job) : m_job(std::move(job)) { m_job->response = this; }
    ~PictureResponse() override
    {
        QMutexLocker lock(&m_job->mutex);
        m_job->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    // The engine no longer wants the picture (the text changed meanwhile):
    // what is on its way is let go of, and nothing is decoded.
    void cancel() override
    {
        m_job->cancelled.store(true, std::memory_order_relaxed);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [job = m_job] { abandonReply(job->reply); }, Qt::QueuedConnection);
        // The engine lets go of a response once it has ended, cancelled or not.
        end({}, QStringLiteral("Cancelled"));
    }

    void end(const QImage &image, const QString &error)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_image = image;
        m_error = error;
        emit finished();
    }

private:
    std::shared_ptr<PictureJob> m_job;
    QImage m_image;
    QString m_error;
    bool m_ended = false;
};

void PictureJob::deliver(const QImage &image, const QString &error)
{
    QMutexLocker lock(&mutex);
    // Never at once, even on the response's own thread: the engine listens
    // for its end only once it has it.
    if (response) {
        QMetaObject::invokeMethod(
            response, [response = response, image, error] { response->end(image, error); }, Qt::QueuedConnection);
    }
}

bool isReadAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty()
           && (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"));
}

// On the UI thread.
void decodeJob(std::shared_ptr<PictureJob> job, std::shared_ptr<const EncodedPicture> bytes)
{
    pictureThread().start([job = std::move(job), bytes = std::move(bytes)] {
        if (job->cancelled.load(std::memory_order_relaxed))
            return;
        QSize own;
        const QImage image = decodePicture(*bytes, QSize(job->width, 0), &own);
        job->deliver(image, image.isNull() ? QStringLiteral("Not a picture: %1").arg(job->address.toString())
                                           : QString());
    });
}

// On the UI thread: from the bytes kept of it, or else from the network.
void startJob(const std::shared_ptr<PictureJob> &job, QQmlEngine *engine)
{
    if (job->cancelled.load(std::memory_order_relaxed))
        return;
    if (auto kept = keptPicture(job->address)) {
        decodeJob(job, std::move(kept));
        return;
    }
    QNetworkAccessManager *manager = engine ? engine->networkAccessManager() : nullptr;
    if (!manager) {
        job->deliver({}, QStringLiteral("No network access"));
        return;
    }
    job->reply = fetchPicture(*manager, job->address, QCoreApplication::instance(),
                              [job](std::shared_ptr<const EncodedPicture> bytes) {
                                  job->reply = nullptr;
                                  if (!bytes) {
                                      job->deliver({}, QStringLiteral("Could not read %1").arg(job->address.toString()));
                                      return;
                                  }
                                  decodeJob(job, std::move(bytes));
                              });
}

} // namespace

PictureImageProvider::PictureImageProvider(QQmlEngine *engine)
    : m_engine(std::make_shared<const QPointer<QQmlEngine>>(engine))
{
}

PictureImageProvider::~PictureImageProvider() = default;

QString PictureImageProvider::source(const QString &address, int width)
{
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(providerId), QString::number(std::max(0, width)),
             QString::fromLatin1(QUrl::toPercentEncoding(address)));
}

bool PictureImageProvider::parseId(const QString &id, QUrl *address, int *width)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    bool number = false;
    const int asked = id.left(slash).toInt(&number);
    if (!number || asked < 0 || asked > maxWidth)
        return false;
    *width = asked;
    // The engine hands the id over partly decoded; '%' itself stays encoded,
    // so decoding the rest once more gives the address as it was written.
    *address = QUrl(QUrl::fromPercentEncoding(id.mid(slash + 1).toUtf8()));
    return true;
}

QQuickImageResponse *PictureImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    auto job = std::make_shared<PictureJob>();
    auto *response = new PictureResponse(job);
    if (!parseId(id, &job->address, &job->width)) {
        job->deliver({}, QStringLiteral("Not a picture's id: %1").arg(id));
    } else if (job->width == 0) {
        // No width yet: nothing is read until the text knows it.
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::transparent);
        job->deliver(none, {});
    } else if (!isReadAddress(job->address)) {
        job->deliver({}, QStringLiteral("Not read: %1").arg(job->address.toString()));
    } else {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [job, engine = m_engine] { startJob(job, *engine); }, Qt::QueuedConnection);
    }
    return response;
}

void registerPictureProvider(QQmlEngine *engine)
{
    const QString name = QLatin1String(PictureImageProvider::providerId);
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new PictureImageProvider(engine));
}

} // namespace pelm
