#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class AuthController;

// What the settings screen models share: the container they read and the
// way they move between pages (a signal for tests plus the router).
class SettingsPageModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit SettingsPageModel(QObject *parent = nullptr);

    // Tests hand in their own container; screens use the application's.
    void setContainer(ProviderContainer *container);
    ProviderContainer &container();

signals:
    // `mode` is "push" or "pop" (then `path` is where to go when there is
    // nothing to go back to).
    void navigate(const QString &path, const QString &mode);
    void changed();

protected:
    AuthController &auth();
    void goTo(const QString &path, const QString &mode);

private:
    QPointer<ProviderContainer> m_container;
};

} // namespace pelm
