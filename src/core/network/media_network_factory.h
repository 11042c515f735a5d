#pragma once

#include <QByteArray>
#include <QQmlNetworkAccessManagerFactory>

namespace pelm {

// The network access of the QML views (images, media): a shared disk cache
// for what is fetched without the token, and the token on requests to the
// service's own origin only.
class MediaNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // The "Authorization" value private media are loaded with; empty while
    // signed out. Set on the UI thread, read by the engine's loader threads.
    static void setAuthorization(const QByteArray &value);
    static QByteArray authorization();
};

} // namespace pelm
