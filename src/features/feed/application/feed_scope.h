#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>

namespace pelm {

// Which posts the feed shows: "all", "friends", "subscriptions" or
// "communities". The last choice stays while the program runs; it is not
// stored, so every start begins with "all".
class FeedScopeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString scope() const { return m_scope; }
    // Any other value is kept as it is; the feed asks the service for it.
    void setScope(const QString &scope);

signals:
    void scopeChanged();

private:
    QString m_scope = QStringLiteral("all");
};

extern const Provider<FeedScopeNotifier> feedScopeProvider;

} // namespace pelm
