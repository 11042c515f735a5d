#pragma once

#include "core/config/env.h"
#include "core/presentation/screen_model.h"
#include "core/utils/job.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

class UpdateController;

// The about page: the installed version, the build label, the service's
// address, the update check and the links to the web site.
class AboutPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(QString buildLabel READ buildLabel CONSTANT)
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)
    Q_PROPERTY(QString siteLabel READ siteLabel CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY changed)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY changed)
    Q_PROPERTY(QString updateSubtitle READ updateSubtitle NOTIFY changed)
public:
    // Gives the installed version as "1.4.0+1", or none when it can't be read.
    using VersionSource = std::function<std::optional<QString>()>;

    static inline const QString loadingText = QStringLiteral("…");
    static inline const QString unknownText = QStringLiteral("неизвестна");

    explicit AboutPage(QObject *parent = nullptr);

    // Tests replace where the version comes from; an empty function restores
    // the application's own.
    static void setVersionSource(VersionSource source);
    // "1.4.0 (сборка 1)" from "1.4.0+1"; without a build number the version
    // alone; none for an empty text.
    static std::optional<QString> describeVersion(const QString &text);

    QString versionText() const;
    static QString buildLabel() { return Env::buildTag(); }
    static QString serverAddress();
    static QString siteLabel();
    bool checking() const { return m_checking; }
    bool updateAvailable() const;
    QString updateTitle() const;
    QString updateSubtitle() const;

    // The update tile: nothing while a check runs, the download when an
    // update is known, else a check.
    Q_INVOKABLE void tapUpdate();
    Q_INVOKABLE void openSite();
    Q_INVOKABLE void openDownload();

protected:
    void onStart() override;

private:
    enum class VersionState { loading, known, unknown };
    void readVersion();
    Job<void> check();

    UpdateController &m_updates;
    VersionState m_versionState = VersionState::loading;
    QString m_version;
    bool m_checking = false;
};

} // namespace pelm
