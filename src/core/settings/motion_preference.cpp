/*
 * Learns over the session bus whether the desktop wants less motion. The constructor subscribes to
 * changes and then asks for the present value of two settings. Replies and change signals both end
 * in take(), which judges them with reducesMotion() and keeps the outcome in one shared flag. The
 * last setting that says something wins, whichever of the two it is.
 */
#include "core/settings/motion_preference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace pelm {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeKey = QStringLiteral("AnimationDurationFactor");

// The portal wraps a value in one variant, older portals in two.
QVariant unwrapped(QVariant value)
{
    // Peels off as many layers as there are; a plain value passes through unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

MotionPreference::MotionPreference(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the first reads, so a change made while they are under way is not missed.
    // The slot is matched by its text signature at run time, so it must be changed together with
    // this line.
    bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    ask(kGnome, kGnomeKey);
    ask(kKde, kKdeKey);
}

std::optional<bool> MotionPreference::reducesMotion(const QString &group, const QString &key, const QVariant &value)
{
    const QVariant plain = unwrapped(value);
    if (!plain.isValid())
        return std::nullopt;
    // The setting says that animations are on, hence the inversion: false gives true.
    if (group == kGnome && key == kGnomeKey && plain.typeId() == QMetaType::Bool)
        return !plain.toBool();
    if (group == kKde && key == kKdeKey) {
        bool ok = false;
        const double factor = plain.toDouble(&ok);
        // Text converts too: "0" asks for less motion, "0.5" for full motion, and "fast" says
        // nothing.
        if (ok)
            return factor <= 0;
    }
    return std::nullopt;
}

void MotionPreference::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    take(group, key, value.variant());
}

void MotionPreference::take(const QString &group, const QString &key, const QVariant &value)
{
    const auto reduced = reducesMotion(group, key, value);
    // A setting that says nothing leaves the flag as it was.
    if (!reduced || *reduced == m_reduced)
        return;
    m_reduced = *reduced;
    emit reducedChanged();
}

void MotionPreference::ask(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("Read"));
    call << group << key;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError())
            take(group, key, reply.value().variant());
    });
}

} // namespace pelm
