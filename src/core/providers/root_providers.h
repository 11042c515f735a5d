#pragma once

#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/settings/app_settings_storage.h"
#include "core/settings/theme_mode_notifier.h"
#include "core/storage/draft_storage.h"
#include "core/storage/preferences.h"
#include "core/storage/token_storage.h"

#include <QMap>
#include <QObject>

#include <functional>

class QWindow;

namespace pelm {

// The name the secure store files our secrets under.
inline const QString secureStoreService = QStringLiteral("Pelm");

// The "Authorization" header for private media loaded outside the client
// (images, voice messages, downloads); empty while no token is held. Rebuilt
// whenever the session's status changes; never waits for the secure store.
class ImageHeaders : public QObject {
    Q_OBJECT
public:
    explicit ImageHeaders(TokenStorage &tokens, QObject *parent = nullptr);
    QMap<QByteArray, QByteArray> headers() const { return m_headers; }
    void rebuild();
    // What keeps pictures fetched with a token lets them go through `forget`
    // when that token goes: they belong to its session. For the whole run.
    static void whenSessionEnds(std::function<void()> forget);

signals:
    void changed();

private:
    TokenStorage &m_tokens;
    QMap<QByteArray, QByteArray> m_headers;
};

// Called by the client on every 401; the session wires itself in here.
using UnauthorizedHook = std::function<void()>;
void setUnauthorizedHook(UnauthorizedHook hook);

extern const Provider<Preferences> preferencesProvider;
extern const Provider<TokenStorage> tokenStorageProvider;
extern const Provider<DraftStorage> draftStorageProvider;
extern const Provider<AppSettingsStorage> appSettingsStorageProvider;
extern const Provider<ThemeModeNotifier> themeModeProvider;
extern const Provider<ApiClient> apiClientProvider;
extern const Provider<ImageHeaders> imageHeadersProvider;

// True when the application's first window is wide (Breakpoints), counted in
// logical pixels (physical pixels divided by its pixel ratio, fractions
// kept); false when there is no window.
bool isWideWindow();
qreal logicalWidth(const QWindow &window);

} // namespace pelm
