/*
 * Looks up interface texts in a table compiled into the program. A binary search over a sorted
 * list of row numbers finds the row, the language code picks the column, and the answer is a
 * QString that points straight at the table's characters. The table itself is not reordered, so
 * keys() can still list it in its own order.
 */
#include "services/translations.h"

#include "services/settings_controllers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct Row {
    std::string_view key;
    std::u16string_view es, en, fr, hi, zh;
};

// The table, in key order of the interface's list; one row per key.
constexpr Row kRows[] = {
#include "services/translations_table.inc"
};

// Built on the first call and kept; concurrent first calls wait for the one build.
const std::vector<int>& sortedIndex() {
    static const std::vector<int> index = [] {
        std::vector<int> v(std::size(kRows));
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
        std::sort(v.begin(), v.end(), [](int a, int b) { return kRows[a].key < kRows[b].key; });
        return v;
    }();
    return index;
}

const Row* find(std::string_view key) {
    const auto& index = sortedIndex();
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](int row, std::string_view k) { return kRows[row].key < k; });
    // lower_bound gives the first key not less than the one asked for, which may be the end or a
    // different key, so both are ruled out.
    if (it == index.end() || kRows[*it].key != key) return nullptr;
    return &kRows[*it];
}

// The match is exact: "en" gives English, while "en_US" or an empty code gives Spanish.
std::u16string_view column(const Row& row, std::string_view lang) {
    if (lang == "en") return row.en;
    if (lang == "fr") return row.fr;
    if (lang == "hi") return row.hi;
    if (lang == "zh") return row.zh;
    return row.es;
}

// Nothing is copied, so text must outlive every QString made from it; the rows of kRows do, having
// static storage.
QString raw(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString T::get(std::string_view key) {
    const QString code = languageController().locale();
    char buf[8] = {};
    const int n = static_cast<int>(std::min<qsizetype>(code.size(), 7));
    // A non-ASCII character becomes '?', so the code cannot match a column by accident.
    for (int i = 0; i < n; ++i) buf[i] = static_cast<char>(code.at(i).unicode() < 128 ? code.at(i).unicode() : '?');
    return get(key, std::string_view(buf, static_cast<size_t>(n)));
}

QString T::get(std::string_view key, std::string_view languageCode) {
    const Row* row = find(key);
    if (!row) return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    std::u16string_view text = column(*row, languageCode);
    if (text.empty()) text = row->es;
    return raw(text);
}

const std::vector<std::string_view>& T::languages() {
    static const std::vector<std::string_view> codes{"es", "en", "fr", "hi", "zh"};
    return codes;
}

const std::vector<std::string_view>& T::keys() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> v;
        for (const auto& r : kRows) v.push_back(r.key);
        return v;
    }();
    return all;
}
