#pragma once

// The one way the application runs coroutines: a `Job` works for an owner and
// stops at its next resumption once that owner is gone, so no continuation
// ever touches a destroyed object.
//
//   Job<void> PrivacyPage::save() { ... co_await repository.update(...); ... }
//
// The owner is found from the coroutine's first parameter, which for a
// member function is the object itself: a QObject, or a plain service that
// holds a `Lifeline`. A free function names its owner as its first
// argument. A job starts at once and needs nobody to keep it: calling it and
// dropping the result runs it to its end, and a failure that nobody awaits
// stays inside it. Awaiting a job (from a job or a QCoro task) gives its
// result or rethrows its failure; when the job was dropped because its owner
// went away, the awaiting side gets `JobCancelled`.
//
// A job that stops because its owner went away takes its reads with it: the
// service reads it started, or that the jobs it started started, are aborted
// at once, so their frames end with the owner instead of waiting for an
// answer that belongs to nobody (see CancelToken). Writes already sent run
// to their end; only their continuation is dropped.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pelm {

// What an awaiting coroutine receives when the job it waited for was dropped
// because the job's owner went away.
class JobCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "job cancelled: its owner is gone"; }
};

// Whether a failure is only the end of a job whose owner went away, which
// nobody is told about.
inline bool isCancellation(std::exception_ptr error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const JobCancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

namespace detail {

// What a running job asked of the outside world, to be called off when its
// owner goes. Jobs started while another runs are its children: calling off
// an outer job calls off everything it started.
class CancelScope {
public:
    void adopt(const std::shared_ptr<CancelScope> &child)
    {
        if (m_cancelled) {
            child->cancel();
            return;
        }
        prune(m_children);
        m_children.push_back(child);
    }

    // Runs `cancel` when the scope is called off; at once when it was.
    void onCancel(std::function<void()> cancel)
    {
        if (m_cancelled)
            cancel();
        else
            m_onCancel.push_back(std::move(cancel));
    }

    bool cancelled() const { return m_cancelled; }

    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        auto children = std::move(m_children);
        auto callbacks = std::move(m_onCancel);
        for (auto &child : children) {
            if (auto live = child.lock())
                live->cancel();
        }
        for (auto &callback : callbacks)
            callback();
    }

    // Forgets the scopes of jobs that have ended, once they pile up.
    static void prune(std::vector<std::weak_ptr<CancelScope>> &scopes)
    {
        if (scopes.size() < 16 || (scopes.size() & (scopes.size() - 1)) != 0)
            return;
        std::erase_if(scopes, [](const std::weak_ptr<CancelScope> &scope) { return scope.expired(); });
    }

    // The scope of the job running now on this thread, if any.
    static CancelScope *&current()
    {
        static thread_local CancelScope *scope = nullptr;
        return scope;
    }

    std::weak_ptr<CancelScope> self;

private:
    bool m_cancelled = false;
    std::vector<std::weak_ptr<CancelScope>> m_children;
    std::vector<std::function<void()>> m_onCancel;
};

// What a Lifeline shares with the jobs of its holder.
struct LifelineState {
    std::vector<std::weak_ptr<CancelScope>> jobs;
};

} // namespace detail

// Held by a service that is not a QObject: jobs of the service stop when the
// lifeline (and so the service) is destroyed, and their reads are aborted.
class Lifeline {
public:
    Lifeline() = default;
    Lifeline(const Lifeline &) = delete;
    Lifeline &operator=(const Lifeline &) = delete;
    ~Lifeline()
    {
        // Gone first, so that a job woken by its aborted read sees its owner
        // gone.
        auto jobs = std::move(m_state->jobs);
        m_state.reset();
        for (auto &job : jobs) {
            if (auto live = job.lock())
                live->cancel();
        }
    }

    std::weak_ptr<void> watch() const { return m_state; }
    void adopt(const std::shared_ptr<detail::CancelScope> &job) const
    {
        detail::CancelScope::prune(m_state->jobs);
        m_state->jobs.push_back(job);
    }

private:
    std::shared_ptr<detail::LifelineState> m_state = std::make_shared<detail::LifelineState>();
};

// Where a service read learns that the job it works for was called off: the
// token of the job running when the read starts. The network client aborts
// the read's reply then, so the whole chain of frames ends at once.
class CancelToken {
public:
    static CancelToken current()
    {
        CancelToken token;
        if (auto *scope = detail::CancelScope::current())
            token.m_scope = scope->self;
        return token;
    }

    // Runs `cancel` when the job is called off (at once when it was), unless
    // the job has ended by then.
    void onCancel(std::function<void()> cancel) const
    {
        if (auto scope = m_scope.lock())
            scope->onCancel(std::move(cancel));
    }

    bool isCancelled() const
    {
        auto scope = m_scope.lock();
        return scope && scope->cancelled();
    }

private:
    std::weak_ptr<detail::CancelScope> m_scope;
};

namespace detail {

class JobOwner {
public:
    explicit JobOwner(const QObject *object) : m_object(const_cast<QObject *>(object)), m_isObject(true) {}
    JobOwner(std::weak_ptr<void> token, const Lifeline *lifeline) : m_token(std::move(token)), m_lifeline(lifeline) {}

    bool alive() const { return m_isObject ? !m_object.isNull() : !m_token.expired(); }

    // Calls the job's scope off when the owner goes.
    void watch(const std::shared_ptr<CancelScope> &scope)
    {
        if (m_isObject) {
            if (m_object) {
                std::weak_ptr<CancelScope> weak = scope;
                m_watch = QObject::connect(m_object, &QObject::destroyed, [weak] {
                    if (auto live = weak.lock())
                        live->cancel();
                });
            }
        } else if (m_lifeline && !m_token.expired()) {
            m_lifeline->adopt(scope);
        }
    }
    void unwatch() { QObject::disconnect(m_watch); }

private:
    QPointer<QObject> m_object;
    std::weak_ptr<void> m_token;
    const Lifeline *m_lifeline = nullptr;
    QMetaObject::Connection m_watch;
    bool m_isObject = false;
};

template<class>
inline constexpr bool notAnOwner = false;

template<class T>
JobOwner ownerOf(T &self)
{
    using Bare = std::remove_cvref_t<T>;
    if constexpr (std::is_pointer_v<Bare>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<Bare>>;
        if constexpr (std::is_base_of_v<QObject, Pointee>)
            return JobOwner(static_cast<const QObject *>(self));
        else if constexpr (requires { self->lifeline(); })
            return self ? JobOwner(self->lifeline().watch(), &self->lifeline()) : JobOwner(std::weak_ptr<void>(), nullptr);
        else
            static_assert(notAnOwner<T>, "a Job runs for a QObject or for a holder of a Lifeline");
    } else if constexpr (std::is_base_of_v<QObject, Bare>) {
        return JobOwner(static_cast<const QObject *>(&self));
    } else if constexpr (std::is_same_v<Bare, Lifeline>) {
        return JobOwner(self.watch(), &self);
    } else if constexpr (requires { self.lifeline(); }) {
        return JobOwner(self.lifeline().watch(), &self.lifeline());
    } else {
        static_assert(notAnOwner<T>, "a Job runs for a QObject or for a holder of a Lifeline");
    }
}

template<class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template<class T>
struct JobState {
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    bool done = false;

    T take()
    {
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*value);
    }
};

template<class T>
class JobPromise;

// Ends a job's frame and hands control to whoever awaits it.
template<class T>
std::coroutine_handle<> finish(std::coroutine_handle<JobPromise<T>> job)
{
    auto state = job.promise().state;
    job.promise().owner.unwatch();
    job.destroy();
    state->done = true;
    auto next = std::exchange(state->continuation, {});
    return next ? next : std::noop_coroutine();
}

// Resumes a job after one of its waits, or drops it when its owner is gone.
template<class T>
void resumeOrDrop(std::coroutine_handle<JobPromise<T>> job)
{
    if (job.promise().owner.alive()) {
        job.promise().enter();
        job.resume();
        return;
    }
    auto state = job.promise().state;
    state->error = std::make_exception_ptr(JobCancelled());
    finish(job).resume();
}

// The awaiter behind something awaitable, to learn what awaiting it gives.
template<class A>
decltype(auto) awaiterOf(A &&awaitable)
{
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); })
        return std::forward<A>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); })
        return operator co_await(std::forward<A>(awaitable));
    else
        return std::forward<A>(awaitable);
}

// Every co_await inside a job goes through here: the awaited operation runs
// in a relay task, and only the relay decides whether the job goes on.
template<class Awaitable, class T>
class GuardedAwait {
public:
    using Result = decltype(awaiterOf(std::declval<QCoro::detail::TaskPromiseBase &>().await_transform(
                                          std::declval<Awaitable>()))
                                .await_resume());

    explicit GuardedAwait(Awaitable &&awaitable) : m_awaitable(std::forward<Awaitable>(awaitable)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<JobPromise<T>> job)
    {
        job.promise().leave();
        // The relay may resume and even finish the job before it returns:
        // nothing of this awaiter is touched after the call.
        relay(this, job);
    }
    Result await_resume()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*m_value);
    }

private:
    static QCoro::Task<void> relay(GuardedAwait *self, std::coroutine_handle<JobPromise<T>> job)
    {
        try {
            if constexpr (std::is_void_v<Result>)
                co_await std::forward<Awaitable>(self->m_awaitable);
            else
                self->m_value.emplace(co_await std::forward<Awaitable>(self->m_awaitable));
        } catch (...) {
            self->m_error = std::current_exception();
        }
        resumeOrDrop(job);
    }

    Awaitable m_awaitable;
    std::optional<Stored<Result>> m_value;
    std::exception_ptr m_error;
};

template<class T>
class JobPromiseBase {
public:
    template<class Self, class... Args>
    explicit JobPromiseBase(Self &self, Args &...) : owner(ownerOf(self))
    {
        scope->self = scope;
        if (CancelScope *parent = CancelScope::current())
            parent->adopt(scope);
        owner.watch(scope);
    }

    auto initial_suspend() noexcept
    {
        // The job starts at once, as the job running its first stretch.
        struct Initial {
            JobPromiseBase *promise;
            bool await_ready() const noexcept { return true; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept { promise->enter(); }
        };
        return Initial{this};
    }

    auto final_suspend() noexcept
    {
        struct Final {
            JobPromiseBase *promise;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<JobPromise<T>> job) const noexcept
            {
                promise->leave();
                return finish(job);
            }
            void await_resume() const noexcept {}
        };
        return Final{this};
    }

    // A failure stays with the job; it reaches only whoever awaits it.
    void unhandled_exception() noexcept { state->error = std::current_exception(); }

    template<class Awaitable>
    auto await_transform(Awaitable &&awaitable)
    {
        return GuardedAwait<Awaitable, T>(std::forward<Awaitable>(awaitable));
    }

    // This job runs from here until it next waits or ends: what it starts
    // meanwhile works for it.
    void enter() { m_outer = std::exchange(CancelScope::current(), scope.get()); }
    void leave() { CancelScope::current() = std::exchange(m_outer, nullptr); }

    std::shared_ptr<JobState<T>> state = std::make_shared<JobState<T>>();
    std::shared_ptr<CancelScope> scope = std::make_shared<CancelScope>();
    JobOwner owner;

private:
    CancelScope *m_outer = nullptr;
};

} // namespace detail

template<class T = void>
class Job {
public:
    using promise_type = detail::JobPromise<T>;

    explicit Job(std::shared_ptr<detail::JobState<T>> state) : m_state(std::move(state)) {}

    // Whether the job has ended (with a value, a failure, or cancelled).
    bool isDone() const { return m_state->done; }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            std::shared_ptr<detail::JobState<T>> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept { state->continuation = waiting; }
            T await_resume() const { return state->take(); }
        };
        return Awaiter{m_state};
    }

private:
    std::shared_ptr<detail::JobState<T>> m_state;
};

// Calls `start` as if no job were running: the jobs it starts work for their
// own owners alone and are not called off with the job running now. For work
// that must reach its end after the screen that asked for it has gone (a
// message on its way).
template<class Start>
decltype(auto) startOnItsOwn(Start &&start)
{
    struct Restore {
        detail::CancelScope *outer;
        ~Restore() { detail::CancelScope::current() = outer; }
    } restore{std::exchange(detail::CancelScope::current(), nullptr)};
    return std::forward<Start>(start)();
}

namespace detail {

template<class T>
class JobPromise : public JobPromiseBase<T> {
public:
    using JobPromiseBase<T>::JobPromiseBase;
    Job<T> get_return_object() { return Job<T>(this->state); }
    template<class V>
    void return_value(V &&value)
    {
        this->state->value.emplace(std::forward<V>(value));
    }
};

template<>
class JobPromise<void> : public JobPromiseBase<void> {
public:
    using JobPromiseBase<void>::JobPromiseBase;
    Job<void> get_return_object() { return Job<void>(this->state); }
    void return_void() { state->value.emplace(); }
};

} // namespace detail

} // namespace pelm
