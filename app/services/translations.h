// Every text the application shows, by key, in five languages.
#pragma once

#include <QString>

#include <string_view>
#include <vector>

class T {
public:
    // The text of key in the current language (languageController's), else in
    // Spanish, else the key itself. Placeholders ("{n}", "{date}", "{size}")
    // are left for the caller to fill. Neither allocates nor reads a file.
    static QString get(std::string_view key);
    static QString get(std::string_view key, std::string_view languageCode);

    // The five language codes, in table order: "es", "en", "fr", "hi", "zh".
    static const std::vector<std::string_view>& languages();
    // Every key, in the table's order.
    static const std::vector<std::string_view>& keys();
};
