#include "core/network/media_network_factory.h"

#include "core/network/api_client.h"
#include "core/network/bounded_reply.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QReadWriteLock>
#include <QStandardPaths>

namespace pelm {

namespace {

// QML loads images on threads of its own, so the shared value is guarded.
QReadWriteLock &authorizationLock()
{
    static QReadWriteLock lock;
    return lock;
}

QByteArray &authorizationValue()
{
    static QByteArray value;
    return value;
}

class MediaNetworkAccessManager : public TokenSafeNetworkAccessManager {
public:
    MediaNetworkAccessManager(qint64 maxAnswerBytes, QObject *parent)
        : TokenSafeNetworkAccessManager(parent), m_maxAnswerBytes(maxAnswerBytes)
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        const QByteArray value = MediaNetworkFactory::authorization();
        if (!value.isEmpty() && ApiClient::isOwnOrigin(request.url())) {
            request.setRawHeader("Authorization", value);
            // What the token fetches may be private: it never enters the
            // shared disk cache, where it would outlive the session.
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        } else {
            request.setRawHeader("Authorization", QByteArray());
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        }
        // Every reader of this access (QML's images, the kit's pictures)
        // gets the bounded reply.
        return new BoundedReply(TokenSafeNetworkAccessManager::createRequest(op, request, data), m_maxAnswerBytes,
                                this);
    }

private:
    const qint64 m_maxAnswerBytes;
};

} // namespace

QNetworkAccessManager *MediaNetworkFactory::create(QObject *parent)
{
    auto *manager = new MediaNetworkAccessManager(m_maxAnswerBytes, parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images")));
    cache->setMaximumCacheSize(256LL * 1024 * 1024);
    manager->setCache(cache);
    return manager;
}

void MediaNetworkFactory::setAuthorization(const QByteArray &value)
{
    QWriteLocker locker(&authorizationLock());
    authorizationValue() = value;
}

QByteArray MediaNetworkFactory::authorization()
{
    QReadLocker locker(&authorizationLock());
    return authorizationValue();
}

} // namespace pelm
