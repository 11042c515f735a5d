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
};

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
