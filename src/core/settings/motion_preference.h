#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// Whether the desktop asks for less motion. Read without blocking from the
// desktop's settings portal, where GNOME publishes "enable-animations" and
// KDE its animation speed factor, and followed while the program runs.
// Without a portal (or a desktop that says nothing) motion stays on.
class MotionPreference : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)
public:
    explicit MotionPreference(QObject *parent = nullptr);

    bool reduced() const { return m_reduced; }

    // What one portal setting says about motion: true for less, false for
    // full, nothing when the setting is not about motion or unreadable.
    static std::optional<bool> reducesMotion(const QString &group, const QString &key, const QVariant &value);
    // Takes one portal setting as it arrives.
    void take(const QString &group, const QString &key, const QVariant &value);

signals:
    void reducedChanged();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void ask(const QString &group, const QString &key);

    bool m_reduced = false;
};

} // namespace pelm
