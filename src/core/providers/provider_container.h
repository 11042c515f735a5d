#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace pelm {

class ProviderContainer;

// What a provider's state belongs to: the whole run, or the signed-in account
// (dropped at once when the session ends).
enum class Lifetime { App, Account };

// A lazily built singleton. Declare one as a global constant and read it
// through the container:  container.read(tokenStorageProvider).
template<class T>
struct Provider {
    using Build = std::function<std::unique_ptr<T>(ProviderContainer &)>;
    const char *name;
    Build build;
    Lifetime lifetime = Lifetime::App;
};

// A keyed family of providers. Auto-disposed families destroy a member when
// its last handle goes; keep-alive members stay until invalidated.
template<class T, class Key>
struct Family {
    using Build = std::function<std::unique_ptr<T>(ProviderContainer &, const Key &)>;
    const char *name;
    Build build;
    bool autoDispose = true;
    Lifetime lifetime = Lifetime::Account;
};

// A counted reference to one family member. Copying a handle adds a
// reference; the member lives while any handle does (or for good when its
// family keeps members alive).
template<class T>
using Handle = std::shared_ptr<T>;

// A screen model's way to an account service: empty once the container
// dropped the service (its session ended), so a screen that is still there
// never reaches a service of an ended session. Lock it for each use.
template<class T>
using Guarded = std::weak_ptr<T>;

// The one container of the application's providers. Everything here runs on
// the UI thread; nothing is locked.
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    // The application's container (created on first use).
    static ProviderContainer &instance();
    // Tests: replaces the application's container with a fresh one.
    static void resetInstance();

    template<class T>
    T &read(const Provider<T> &provider)
    {
        auto it = m_singletons.find(&provider);
        if (it == m_singletons.end()) {
            Slot slot;
            slot.lifetime = provider.lifetime;
            auto built = provider.build(*this);
            slot.object = std::shared_ptr<void>(built.release(), [flag = m_tearingDown](void *p) {
                destroy(static_cast<T *>(p), *flag);
            });
            it = m_singletons.emplace(&provider, std::move(slot)).first;
            m_order.push_back(&provider);
        }
        return *static_cast<T *>(it->second.object.get());
    }

    // A guarded handle to a singleton, built when needed.
    template<class T>
    Guarded<T> guard(const Provider<T> &provider)
    {
        T &object = read(provider);
        return Handle<T>(m_singletons.at(&provider).object, &object);
    }

    // Puts a ready-made object in place of a singleton (tests, and platform
    // services chosen at start-up). Replaces any object built before.
    template<class T>
    T &overrideWith(const Provider<T> &provider, std::unique_ptr<T> object)
    {
        Slot slot;
        slot.lifetime = provider.lifetime;
        T *raw = object.get();
        slot.object = std::shared_ptr<void>(object.release(), [flag = m_tearingDown](void *p) {
            destroy(static_cast<T *>(p), *flag);
        });
        auto old = std::move(m_singletons[&provider]);
        m_singletons[&provider] = std::move(slot);
        m_order.push_back(&provider);
        return *raw;
    }

    template<class T>
    bool exists(const Provider<T> &provider) const
    {
        return m_singletons.count(&provider) != 0;
    }

    // Drops a singleton; the next read builds it again.
    template<class T>
    void invalidate(const Provider<T> &provider)
    {
        auto it = m_singletons.find(&provider);
        if (it == m_singletons.end())
            return;
        auto keep = std::move(it->second.object);
        m_singletons.erase(it);
        emit invalidated(&provider);
    }

    template<class T, class Key>
    Handle<T> acquire(const Family<T, Key> &family, const Key &key)
    {
        auto &members = membersOf(family);
        auto it = members.find(key);
        if (it != members.end()) {
            if (auto live = it->second.strong ? it->second.strong : it->second.weak.lock())
                return live;
            members.erase(it);
        }
        std::shared_ptr<T> object(family.build(*this, key).release(),
                                  [flag = m_tearingDown](T *p) { destroy(p, *flag); });
        Member<T> member;
        member.weak = object;
        if (!family.autoDispose)
            member.strong = object;
        members.emplace(key, std::move(member));
        return object;
    }

    template<class T, class Key>
    bool exists(const Family<T, Key> &family, const Key &key) const
    {
        auto found = m_families.find(&family);
        if (found == m_families.end())
            return false;
        auto &members = static_cast<FamilyStore<T, Key> *>(found->second.get())->members;
        auto it = members.find(key);
        return it != members.end() && !it->second.weak.expired();
    }

    // Drops one member: the next acquire builds a fresh one. Holders of the
    // old member keep it alive until they release it; they hear `invalidated`.
    template<class T, class Key>
    void invalidate(const Family<T, Key> &family, const Key &key)
    {
        auto &members = membersOf(family);
        auto it = members.find(key);
        if (it == members.end())
            return;
        auto keep = it->second.strong;
        members.erase(it);
        emit invalidated(&family);
    }

    // Visits every live member of a family, in key order.
    template<class T, class Key, class Visit>
    void forEach(const Family<T, Key> &family, Visit &&visit)
    {
        std::vector<std::pair<Key, std::shared_ptr<T>>> live;
        for (auto &[key, member] : membersOf(family)) {
            if (auto object = member.weak.lock())
                live.emplace_back(key, std::move(object));
        }
        for (auto &[key, object] : live)
            visit(key, *object);
    }

    // Ends every piece of per-account state: account singletons and all
    // members of account families are dropped, so the next reader builds them
    // afresh for whoever signs in next.
    void dropAccountState();

signals:
    // A provider or family (by its address) had state dropped.
    void invalidated(const void *provider);
    // All per-account state was dropped.
    void accountStateDropped();

private:
    template<class T>
    static void destroy(T *object, bool immediately)
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            // A member may be released from inside one of its own slots or
            // coroutines: let the event loop finish with it first. When the
            // whole container goes, everything goes now, in reverse order of
            // creation, so nothing outlives what it was built on.
            if (!immediately && object->thread() && QCoreApplication::instance())
                object->deleteLater();
            else
                delete object;
        } else {
            delete object;
        }
    }

    struct Slot {
        std::shared_ptr<void> object;
        Lifetime lifetime = Lifetime::App;
    };

    template<class T>
    struct Member {
        std::weak_ptr<T> weak;
        std::shared_ptr<T> strong;
    };

    struct FamilyStoreBase {
        virtual ~FamilyStoreBase() = default;
        virtual void clear() = 0;
        Lifetime lifetime = Lifetime::Account;
    };

    template<class T, class Key>
    struct FamilyStore : FamilyStoreBase {
        std::map<Key, Member<T>> members;
        void clear() override
        {
            auto keep = std::move(members);
            members.clear();
        }
    };

    template<class T, class Key>
    std::map<Key, Member<T>> &membersOf(const Family<T, Key> &family)
    {
        auto &store = m_families[&family];
        if (!store) {
            auto created = std::make_unique<FamilyStore<T, Key>>();
            created->lifetime = family.lifetime;
            store = std::move(created);
        }
        return static_cast<FamilyStore<T, Key> *>(store.get())->members;
    }

    std::map<const void *, Slot> m_singletons;
    std::vector<const void *> m_order; // singletons in order of creation
    std::shared_ptr<bool> m_tearingDown = std::make_shared<bool>(false);
    std::map<const void *, std::unique_ptr<FamilyStoreBase>> m_families;
};

} // namespace pelm
