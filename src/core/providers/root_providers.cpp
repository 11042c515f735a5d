#include "core/providers/root_providers.h"

#include "core/network/media_network_factory.h"
#include "core/presentation/breakpoints.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace pelm {

namespace {
UnauthorizedHook &unauthorizedHook()
{
    static UnauthorizedHook hook;
    return hook;
}
} // namespace

void setUnauthorizedHook(UnauthorizedHook hook)
{
    unauthorizedHook() = std::move(hook);
}

namespace {

std::vector<std::function<void()>> &sessionMediaForgetters()
{
    static std::vector<std::function<void()>> forgetters;
    return forgetters;
}

} // namespace

void ImageHeaders::whenSessionEnds(std::function<void()> forget)
{
    sessionMediaForgetters().push_back(std::move(forget));
}

ImageHeaders::ImageHeaders(TokenStorage &tokens, QObject *parent) : QObject(parent), m_tokens(tokens)
{
    rebuild();
}

void ImageHeaders::rebuild()
{
    QMap<QByteArray, QByteArray> headers;
    if (auto token = m_tokens.cachedToken())
        headers.insert("Authorization", "Bearer " + token->toUtf8());
    if (headers == m_headers)
        return;
    // The pictures shown under a token that is gone are that session's.
    const bool sessionEnded = m_headers.contains("Authorization")
        && headers.value("Authorization") != m_headers.value("Authorization");
    m_headers = std::move(headers);
    MediaNetworkFactory::setAuthorization(m_headers.value("Authorization"));
    if (sessionEnded) {
        for (const auto &forget : sessionMediaForgetters())
            forget();
    }
    emit changed();
}

const Provider<Preferences> preferencesProvider{
    "preferences", [](ProviderContainer &) { return std::make_unique<Preferences>(Preferences::defaultFilePath()); }};

const Provider<TokenStorage> tokenStorageProvider{"tokenStorage", [](ProviderContainer &) {
                                                      return std::make_unique<TokenStorage>(
                                                          std::make_unique<KeychainSecureStore>(secureStoreService));
                                                  }};

const Provider<DraftStorage> draftStorageProvider{
    "draftStorage", [](ProviderContainer &c) { return std::make_unique<DraftStorage>(c.read(preferencesProvider)); }};

const Provider<AppSettingsStorage> appSettingsStorageProvider{"appSettingsStorage", [](ProviderContainer &c) {
                                                                  return std::make_unique<AppSettingsStorage>(
                                                                      c.read(preferencesProvider));
                                                              }};

const Provider<ThemeModeNotifier> themeModeProvider{"themeMode", [](ProviderContainer &c) {
                                                        return std::make_unique<ThemeModeNotifier>(
                                                            c.read(appSettingsStorageProvider));
                                                    }};

const Provider<ApiClient> apiClientProvider{"apiClient", [](ProviderContainer &c) {
                                                // The hook is read at the moment of the call, so the
                                                // session can wire itself in after the client exists.
                                                return std::make_unique<ApiClient>(c.read(tokenStorageProvider), [] {
                                                    if (auto &hook = unauthorizedHook())
                                                        hook();
                                                });
                                            }};

const Provider<ImageHeaders> imageHeadersProvider{"imageHeaders", [](ProviderContainer &c) {
                                                      return std::make_unique<ImageHeaders>(c.read(tokenStorageProvider));
                                                  }};

qreal logicalWidth(const QWindow &window)
{
    // Qt rounds a window's logical size to whole pixels, so under a
    // fractional scale 899.5 would read as 900: divide the physical width.
    if (const QPlatformWindow *native = window.handle())
        return native->geometry().width() * native->devicePixelRatio() / window.devicePixelRatio();
    return window.width();
}

bool isWideWindow()
{
    const auto windows = QGuiApplication::topLevelWindows();
    if (windows.isEmpty())
        return false;
    return Breakpoints::isWide(logicalWidth(*windows.first()));
}

} // namespace pelm
