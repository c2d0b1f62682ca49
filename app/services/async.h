// Work awaited off the UI thread. File work and JSON coding run on worker
// threads; the awaiting coroutine resumes on the thread that awaited.
#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

// Runs f on pool (the global pool when null) and resumes with its result; an
// exception thrown by f is rethrown to the awaiting coroutine as it was.
//
// GCC 12 destroys a lambda with captures (or any brace-initialised aggregate)
// twice when it is created inside a co_await expression. Name it first:
//     auto job = [id] { ... };
//     co_await async::run(std::move(job));
template <typename F>
auto run(QThreadPool* pool, F f) -> QCoro::Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    // The result travels beside the future, not in it: awaiting a QFuture
    // copies its result, which for a large project is a deep copy.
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
    co_await QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), std::move(body));
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*outcome->value);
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
