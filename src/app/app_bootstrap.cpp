#include "app/app_bootstrap.h"

#include "pelm_engine_api.h"
#include "app/router/app_router.h"
#include "core/network/media_network_factory.h"
#include "core/providers/provider_container.h"
#include "core/widgets/icon_image_provider.h"
#include "core/widgets/picture_image_provider.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickStyle>
#include <QSignalBlocker>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QTranslator>

namespace pelm {

void loadBundledFonts()
{
    {
        // Windows made before this have no text yet; told of the new fonts,
        // they would only lay out at their first frame every text again that
        // was just laid out with these fonts.
        const QSignalBlocker quiet(QGuiApplication::instance());
        QDirIterator it(QStringLiteral(":/fonts"), QDir::Files);
        while (it.hasNext())
            QFontDatabase::addApplicationFont(it.next());
    }
    QFont font(QStringLiteral("Manrope"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

void loadToolkitTranslations()
{
    // The toolkit's own standard texts (context menus of text fields, the
    // file dialog's buttons) in Russian; without the catalogue they stay in
    // English, which is all the harm a missing package can do.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qt"), QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void prepareQmlEngine(QQmlEngine &engine)
{
    // Once per process: the style can't change after a first engine used it.
    static const bool once = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        loadToolkitTranslations();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        loadBundledFonts();
        return true;
    }();
    (void)once;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    registerIconProvider(&engine);
    registerPictureProvider(&engine);
    // The engine takes ownership of neither: one factory serves every engine.
    static MediaNetworkFactory mediaNetwork;
    engine.setNetworkAccessManagerFactory(&mediaNetwork);
}

int bootstrap(const PelmEngineContext &context)
{
    auto *view = qobject_cast<QQuickView *>(context.view);
    if (!view || !context.qmlEngine)
        return 1;
    // The router first: it asks the secure store for the stored session,
    // which answers while the engine and the root view are made instead of
    // after the splash is up.
    appRouter(ProviderContainer::instance());
    prepareQmlEngine(*context.qmlEngine);
    view->setTitle(QStringLiteral("Пелм"));
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pelm/Main.qml")));
    return view->status() == QQuickView::Ready ? 0 : 1;
}

} // namespace pelm
