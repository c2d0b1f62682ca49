// Work awaited off the UI thread. File work and JSON coding run on worker
// threads; the awaiting coroutine resumes on the thread that awaited.
#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace async {

namespace detail {
template <typename R>
struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    std::exception_ptr error;
};
}  // namespace detail

// What `co_await async::run(...)` waits on: a plain awaitable, not a
// coroutine, so no by-value argument crosses a coroutine call inside the
// caller's co_await (GCC 12 destroys such temporaries twice).
template <typename R>
class Pending {
public:
    explicit Pending(QFuture<detail::Outcome<R>> future) : future_(std::move(future)) {}
    bool await_ready() const { return future_.isFinished(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto* watcher = new QFutureWatcher<detail::Outcome<R>>;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, h] {
            watcher->deleteLater();
            h.resume();
        });
        watcher->setFuture(future_);
    }
    R await_resume() {
        detail::Outcome<R> o = future_.result();
        if (o.error) std::rethrow_exception(o.error);
        if constexpr (!std::is_void_v<R>) return std::move(*o.value);
    }

private:
    QFuture<detail::Outcome<R>> future_;
};

// Runs f on pool (the global pool when null) and resumes with its result; an
// exception thrown by f is rethrown to the awaiting coroutine as it was.
template <typename F>
auto run(QThreadPool* pool, F f) -> Pending<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto body = [f = std::move(f)]() mutable -> detail::Outcome<R> {
        detail::Outcome<R> o;
        try {
            if constexpr (std::is_void_v<R>)
                f();
            else
                o.value.emplace(f());
        } catch (...) {
            o.error = std::current_exception();
        }
        return o;
    };
    return Pending<R>(QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), std::move(body)));
}

template <typename F>
auto run(F f) {
    return run(nullptr, std::move(f));
}

// Starts a task without awaiting it; errors are dropped.
template <typename T>
void detach(QCoro::Task<T>&& task) {
    [](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
        }
    }(std::move(task));
}

}  // namespace async
