#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// How a community is shown (community_texts.h) and how its page's header
// card gives way to the tabs (header_collapse.h), for QML, as the singleton
// `CommunityViews`. Communities are passed as the pelm::Community values the
// controllers hand out.
class CommunityViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString meta(const QVariant &community);
    Q_INVOKABLE static int bannerGradient(double id);
    // {kind: "none", "plate", "softPlate", "button" or "memberMenu", label,
    // variant, action: "", "join" or "leave"}.
    Q_INVOKABLE static QVariantMap membershipButton(const QVariant &community, bool compact);
    // {text, tone}, or an empty map.
    Q_INVOKABLE static QVariantMap membershipNote(const QVariant &community);
    Q_INVOKABLE static QVariantList rules(const QVariant &community);
    Q_INVOKABLE static QStringList tabLabels();
    // The owner's profile, or "" for an owner without a user name.
    Q_INVOKABLE static QString ownerPath(const QVariant &community);
    // Whether the list of the tab inside `root` stands at its top; true
    // without one.
    Q_INVOKABLE static bool listAtTop(QQuickItem *root);
    // collapseAfterWheel for QML: the new collapse, or -1 when the turn is
    // not the header's.
    Q_INVOKABLE static double wheelCollapse(double collapse, double extent, double deltaY, bool listAtTop);
};

} // namespace pelm
