#pragma once

#include <QByteArray>
#include <QQmlNetworkAccessManagerFactory>

namespace pelm {

// The network access of the QML views (images, media): a shared disk cache
// for what is fetched without the token, the token on requests to the
// service's own origin only, and a bound on every answer's length. Pictures
// come from any site (a link's preview, an article's picture): one that
// never ends, or says it is endless, fails instead of filling the memory.
class MediaNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    // The longest answer read, in bytes: well above a camera's JPEG.
    static constexpr qint64 maxPictureBytes = 64LL * 1024 * 1024;

    explicit MediaNetworkFactory(qint64 maxAnswerBytes = maxPictureBytes) : m_maxAnswerBytes(maxAnswerBytes) {}

    QNetworkAccessManager *create(QObject *parent) override;

    // The "Authorization" value private media are loaded with; empty while
    // signed out. Set on the UI thread, read by the engine's loader threads.
    static void setAuthorization(const QByteArray &value);
    static QByteArray authorization();

private:
    const qint64 m_maxAnswerBytes;
};

} // namespace pelm
