// JSON as the files hold it: objects keep the order in which keys were written.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace json {

namespace detail {
// How many threads shared work runs on at most.
unsigned sharingThreads();
// Runs work over [0, n) in ranges of grain, on several threads when there is
// enough of it and this thread is not already one of them. The first
// exception of any range reaches the caller once every range has ended.
void shareWork(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& work);
// Lists from this length on whose values are lists or objects are copied,
// built and written on several threads.
inline constexpr std::size_t kLongList = 1024;
// Whether a list of n values, the first of them first, is such a list.
template <typename T>
bool worthSharing(std::size_t n, const T& first) {
    return n >= kLongList && first.is_structured();
}
}  // namespace detail

// The document's lists: a std::vector whose copy is made side by side when
// the list is long and its values are lists or objects (a project's events).
template <typename T, typename Allocator = std::allocator<T>>
class List : public std::vector<T, Allocator> {
    using Base = std::vector<T, Allocator>;

public:
    using Base::Base;
    List() = default;
    List(const List& other) : List(other, !other.empty() && detail::worthSharing(other.size(), other.front())) {}
    List(List&&) noexcept = default;
    List& operator=(const List&) = default;
    List& operator=(List&&) noexcept = default;
    ~List() = default;

private:
    List(const List& other, bool shared) : Base(shared ? Base(other.get_allocator()) : Base(other)) {
        if (!shared) return;
        Base::resize(other.size());
        detail::shareWork(other.size(), 16, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) (*this)[i] = other[i];
        });
    }
};

// The document's objects: keys in the order in which they were written. The
// general ordered map copies every value when it outgrows its room (its
// members' keys are const, so they cannot be moved): an object that grows
// around a large value (an event with its chats) copied all of it. Here the
// keys are copied and the values moved.
template <typename Key, typename T, typename IgnoredLess = std::less<Key>,
          typename Allocator = std::allocator<std::pair<const Key, T>>>
struct Members : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using Container = typename Base::Container;
    using iterator = typename Base::iterator;
    using value_type = typename Base::value_type;
    using Base::Base;

    template <typename K, typename V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const auto it = Base::find(key);
        if (it != this->end()) return {it, false};
        makeRoom();
        return Base::emplace(std::forward<K>(key), std::forward<V>(value));
    }
    template <typename K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <typename K>
    const T& operator[](K&& key) const {
        return Base::at(std::forward<K>(key));
    }
    std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
    std::pair<iterator, bool> insert(const value_type& member) { return emplace(member.first, T(member.second)); }
    template <typename It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

private:
    void makeRoom() {
        Container& members = *this;
        if (members.size() < members.capacity()) return;
        Container grown(members.get_allocator());
        grown.reserve(std::max<std::size_t>(4, 2 * members.capacity()));
        std::size_t moved = 0;
        try {
            for (auto& m : members) {
                grown.emplace_back(m.first, std::move(m.second));
                ++moved;
            }
        } catch (...) {
            // A key that could not be copied: the values go back, nothing lost.
            for (std::size_t i = 0; i < moved; ++i) members[i].second = std::move(grown[i].second);
            throw;
        }
        members.swap(grown);
    }
};

}  // namespace json

// Objects keep the order in which their keys were written.
using Json = nlohmann::basic_json<json::Members, json::List>;

// A stored value of the wrong kind ("id" a number, "photos" an object...).
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

inline QString str(const std::string& s) { return QString::fromStdString(s); }

// The text under key: "" when missing or null; TypeError when of another kind.
QString text(const Json& object, const char* key);
// Like text(), but std::nullopt when missing or null.
std::optional<QString> optText(const Json& object, const char* key);
// The text under key, or "" for anything that is not text (lenient readers).
QString textOr(const Json& object, const char* key, const QString& fallback = {});
// The list under key, a new empty list when missing or null; TypeError otherwise.
Json list(const Json& object, const char* key);
bool boolean(const Json& object, const char* key, bool fallback = false);
qint64 integer(const Json& object, const char* key, qint64 fallback = 0);

// Compact UTF-8 JSON; invalid UTF-8 inside texts is replaced, never fatal.
QByteArray encode(const Json& value);
// encode()'s text in consecutive parts, for a writer that need not join them.
std::vector<QByteArray> encodeParts(const Json& value);
// Deeper nesting than this is refused: copying and encoding a document go
// down it by recursion, so a file nested far deeper would end the program.
inline constexpr int kMaxDepth = 512;

// Frees value later, on a thread kept for that (large documents take long to
// free); value is left null.
void releaseLater(Json&& value) noexcept;

// std::nullopt for malformed input, and for input nested deeper than kMaxDepth.
std::optional<Json> decode(const QByteArray& bytes);

}  // namespace json
