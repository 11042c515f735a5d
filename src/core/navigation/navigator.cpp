#include "core/navigation/navigator.h"

#include <QQmlEngine>

namespace pelm {

namespace {

// Stands in before the application frame supplies its router.
class NowhereNavigator : public Navigator {
public:
    void go(const QString &) override {}
    void push(const QString &) override {}
    bool pop() override { return false; }
    void goBranch(int) override {}
    bool canPop() const override { return false; }
    int currentBranch() const override { return 0; }
    QString location() const override { return {}; }
    quint64 topPageKey() const override { return 0; }
};

// A dynamic property: a screen's own properties are its QML file's.
constexpr char kPageKey[] = "_pelmPageKey";

Provider<Navigator>::Build &factory()
{
    static Provider<Navigator>::Build build = [](ProviderContainer &) {
        return std::unique_ptr<Navigator>(new NowhereNavigator);
    };
    return build;
}

} // namespace

void Navigator::back(const QString &fallback)
{
    if (!pop() && !fallback.isEmpty())
        go(fallback);
}

bool Navigator::leave(quint64 pageKey, const QString &fallback)
{
    if (pageKey == 0 || pageKey != topPageKey())
        return false;
    back(fallback);
    return true;
}

void setPageKey(QObject *screen, quint64 key)
{
    if (screen)
        screen->setProperty(kPageKey, QVariant::fromValue(key));
}

quint64 pageKeyOf(const QObject *screenPart)
{
    // A screen shown inside another (a tab) stands on the outer one's page.
    for (const QObject *object = screenPart; object;) {
        const QVariant key = object->property(kPageKey);
        if (key.isValid())
            return key.value<quint64>();
        // An item's visual parent, which a loaded or pushed item may have
        // without being that item's child.
        const auto *visual = object->property("parent").value<QObject *>();
        object = visual ? visual : object->parent();
    }
    return 0;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    auto *navigator = &ProviderContainer::instance().read(navigatorProvider);
    QQmlEngine::setObjectOwnership(navigator, QQmlEngine::CppOwnership);
    return navigator;
}

void setNavigatorFactory(Provider<Navigator>::Build build)
{
    factory() = std::move(build);
}

const Provider<Navigator> navigatorProvider{"navigator",
                                            [](ProviderContainer &c) { return factory()(c); }};

} // namespace pelm
