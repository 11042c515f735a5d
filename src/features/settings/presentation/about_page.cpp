/*
 * Supplies the about page with its texts and runs its update tile. The version is read once,
 * shortly after the start, and moves from loading to known or unknown. What is known of an update
 * lives in the shared UpdateController, whose change signal is passed on as the page's own, so the
 * tile's texts are worked out anew on each read. Only the running check is tracked here.
 */
#include "features/settings/presentation/about_page.h"

#include "core/config/env.h"
#include "core/utils/open_external.h"
#include "core/widgets/feedback.h"
#include "features/updates/application/update_controller.h"

#include <QCoreApplication>
#include <QTimer>

namespace pelm {

namespace {

// One source for all pages, created on first use. It is empty until setVersionSource() fills it.
AboutPage::VersionSource &versionSource()
{
    static AboutPage::VersionSource source;
    return source;
}

std::optional<QString> applicationVersion()
{
    const QString text = QCoreApplication::applicationVersion();
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

AboutPage::AboutPage(QObject *parent)
    : ScreenModel(parent), m_updates(container().read(updateControllerProvider))
{
}

void AboutPage::onStart()
{
    connect(&m_updates, &UpdateController::changed, this, &AboutPage::changed);
    // Read after the page is up, as the version data may take a moment.
    QTimer::singleShot(0, this, &AboutPage::readVersion);
}

void AboutPage::setVersionSource(VersionSource source)
{
    versionSource() = std::move(source);
}

std::optional<QString> AboutPage::describeVersion(const QString &text)
{
    // The text is cut at the first plus sign only: "1.4.0+1+2" gives version "1.4.0" and build
    // "1+2". "1.4.0+" gives the version alone, and "+7" gives none, since a build without a
    // version says nothing.
    const QString version = text.section(QLatin1Char('+'), 0, 0).trimmed();
    if (version.isEmpty())
        return std::nullopt;
    const QString build = text.section(QLatin1Char('+'), 1).trimmed();
    if (build.isEmpty())
        return version;
    return QStringLiteral("%1 (сборка %2)").arg(version, build);
}

void AboutPage::readVersion()
{
    std::optional<QString> text;
    try {
        // The first call fetches the stored function, the second runs it. An empty function tests
        // as false, which selects the application's own version.
        text = versionSource() ? versionSource()() : applicationVersion();
    } catch (...) {
        text.reset();
    }
    // A source that throws, one that gives nothing and a text without a version all end as
    // unknown, so the page never stays at the loading text.
    const auto described = text ? describeVersion(*text) : std::nullopt;
    m_versionState = described ? VersionState::known : VersionState::unknown;
    m_version = described.value_or(QString());
    emit changed();
}

QString AboutPage::versionText() const
{
    switch (m_versionState) {
    case VersionState::known:
        return m_version;
    case VersionState::unknown:
        return unknownText;
    case VersionState::loading:
        break;
    }
    return loadingText;
}

QString AboutPage::serverAddress()
{
    return Env::apiBaseUrl();
}

QString AboutPage::siteLabel()
{
    QString address = Env::apiBaseUrl();
    // Eight is the length of the prefix. An address with another scheme is shown whole.
    if (address.startsWith(QLatin1String("https://")))
        address.remove(0, 8);
    return address;
}

bool AboutPage::updateAvailable() const
{
    return m_updates.available();
}

QString AboutPage::updateTitle() const
{
    if (!updateAvailable())
        return QStringLiteral("Проверить обновления");
    return UpdateController::offerText(m_updates.version());
}

QString AboutPage::updateSubtitle() const
{
    return updateAvailable() ? QStringLiteral("Нажмите, чтобы скачать") : QString();
}

void AboutPage::tapUpdate()
{
    if (m_checking)
        return;
    if (updateAvailable()) {
        openExternal(this, m_updates.url());
        return;
    }
    // Set before the check starts, so a second tap during the wait returns at the top.
    m_checking = true;
    emit changed();
    check();
}

Job<void> AboutPage::check()
{
    try {
        const auto found = co_await m_updates.check();
        showSnack(this, found ? UpdateController::offerText(found->version)
                              : QStringLiteral("У вас последняя версия."));
    } catch (...) {
        showError(this, std::current_exception());
    }
    // Reached after success and failure alike; otherwise the tile would ignore every later tap.
    m_checking = false;
    emit changed();
}

void AboutPage::openSite()
{
    openExternal(this, Env::apiBaseUrl());
}

void AboutPage::openDownload()
{
    openExternal(this, Env::apiBaseUrl() + QStringLiteral("/download"));
}

} // namespace pelm
