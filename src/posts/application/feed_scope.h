#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>

namespace pelm {

// Which feed the feed screen shows: "all", "friends", "subscriptions" or
// "communities". A new post goes first into the feed of this scope.
class FeedScopeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &scope() const { return m_scope; }
    void setScope(const QString &scope);

signals:
    void scopeChanged();

private:
    QString m_scope = QStringLiteral("all");
};

// Per account: a new session starts on "all".
extern const Provider<FeedScopeNotifier> feedScopeProvider;

} // namespace pelm
