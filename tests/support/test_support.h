#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace testsupport {

// Points HOME and the XDG folders at a folder of the test's own.
void useHome(const QString& home);

// A fresh, empty storage folder for one test: a new home, and the storage
// service's cached paths forgotten.
class FreshStorage {
public:
    FreshStorage();
    ~FreshStorage();
    QString home() const;
    QString root() const;  // the storage folder (created)

private:
    struct Impl;
    Impl* d;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Whether shown is what the user sees when an action fails: the action's own
// text (key), or the storage layer's words for a write that failed, which
// name the file.
bool isFailureText(const QString& shown, const char* key);
// Whether text holds no translation key of the table (those of mixed case,
// as "writeFailedNotFolder": plain words like "import" are left out).
bool noTranslationKeyIn(const QString& text);
// A mono 16-bit PCM WAV file of a soft tone, milliseconds long.
void writeToneWav(const QString& path, int milliseconds);
// A file under tests/fixtures (e.g. "audio/tone.ogg").
QString fixture(const QString& name);

namespace detail {
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> catching(QCoro::Task<void> task, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
}  // namespace detail

// QCoro::waitFor, but an exception of the task reaches the test (QCoro's own
// waitFor never returns when the task throws).
template <typename T>
T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    auto result = QCoro::waitFor(detail::catching(std::move(task), &error));
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Whether the task ends with an error.
template <typename T>
bool fails(QCoro::Task<T>&& task) {
    try {
        await(std::move(task));
    } catch (...) {
        return true;
    }
    return false;
}

// Runs one test in a fixed time zone (whose clock-change nights are known)
// and puts the previous one back.
class TimeZone {
public:
    explicit TimeZone(const char* tz);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    QByteArray old_;
    bool had_;
};

// Spins the event loop until pred holds or timeoutMs passes; answers pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

}  // namespace testsupport
