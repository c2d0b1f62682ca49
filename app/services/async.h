// Work awaited off the UI thread. File work and JSON coding run on worker
// threads; the awaiting coroutine resumes on the thread that awaited.
#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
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
//
// The result travels beside the future, not in it: reading a QFuture's result
// copies it, which for a large project is a deep copy.
template <typename R>
class Pending {
public:
    Pending(QFuture<void> future, std::shared_ptr<detail::Outcome<R>> outcome)
        : future_(std::move(future)), outcome_(std::move(outcome)) {}
    bool await_ready() const { return future_.isFinished(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto* watcher = new QFutureWatcher<void>;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, h] {
            watcher->deleteLater();
            h.resume();
        });
        watcher->setFuture(future_);
    }
    R await_resume() {
        if (outcome_->error) std::rethrow_exception(outcome_->error);
        if constexpr (!std::is_void_v<R>) return std::move(*outcome_->value);
    }

private:
    QFuture<void> future_;
    std::shared_ptr<detail::Outcome<R>> outcome_;
};

// Runs f on pool (the global pool when null) and resumes with its result; an
// exception thrown by f is rethrown to the awaiting coroutine as it was.
template <typename F>
auto run(QThreadPool* pool, F f) -> Pending<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto outcome = std::make_shared<detail::Outcome<R>>();
    auto body = [f = std::move(f), outcome]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                f();
            else
                outcome->value.emplace(f());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    };
    return Pending<R>(QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), std::move(body)), outcome);
}

template <typename F>
auto run(F f) {
    return run(nullptr, std::move(f));
}

// Runs work(i) for every i in [0, n) on up to threads threads, the calling
// thread among them, and returns when all are done. work must not throw.
template <typename F>
void forEachIndex(std::size_t n, std::size_t threads, F work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (std::size_t i = next++; i < n; i = next++) work(i);
    };
    const std::size_t count = std::min(n, threads);
    if (count <= 1) return loop();
    QThreadPool pool;
    pool.setMaxThreadCount(static_cast<int>(count - 1));
    for (std::size_t t = 1; t < count; ++t) pool.start(loop);
    loop();
    pool.waitForDone();
}

namespace detail {
// Logs an error that reached a task nobody awaits.
void logDetachedError(std::exception_ptr error);
}  // namespace detail

// Starts a task without awaiting it. Nobody is left to hear its error, so an
// error is logged; a user action that can fail goes through ui::runAction,
// which also shows the failure.
template <typename T>
void detach(QCoro::Task<T>&& task) {
    [](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            detail::logDetachedError(std::current_exception());
        }
    }(std::move(task));
}

}  // namespace async
