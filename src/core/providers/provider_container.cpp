#include "core/providers/provider_container.h"

namespace pelm {

namespace {
std::unique_ptr<ProviderContainer> &instanceSlot()
{
    static std::unique_ptr<ProviderContainer> container;
    return container;
}
} // namespace

ProviderContainer::ProviderContainer(QObject *parent) : QObject(parent) {}

ProviderContainer::~ProviderContainer()
{
    *m_tearingDown = true;
    // Families first: their members may still read singletons while they go.
    m_families.clear();
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        auto found = m_singletons.find(*it);
        if (found == m_singletons.end())
            continue;
        auto object = std::move(found->second.object);
        m_singletons.erase(found);
        object.reset();
    }
    m_singletons.clear();
}

ProviderContainer &ProviderContainer::instance()
{
    auto &slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<ProviderContainer>();
    return *slot;
}

void ProviderContainer::resetInstance()
{
    instanceSlot().reset();
}

void ProviderContainer::dropAccountState()
{
    // Collect first: destroying a member may read the container again.
    std::vector<std::shared_ptr<void>> dropped;
    for (auto it = m_singletons.begin(); it != m_singletons.end();) {
        if (it->second.lifetime == Lifetime::Account) {
            dropped.push_back(std::move(it->second.object));
            it = m_singletons.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &[family, store] : m_families) {
        if (store->lifetime == Lifetime::Account)
            store->clear();
    }
    dropped.clear();
    emit accountStateDropped();
}

} // namespace pelm
