// An error whose text is meant for the user: the translation key of the text
// and the values of its placeholders. What it holds is never shown raw; the
// screen turns it into the user's language.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class UserError : public std::runtime_error {
public:
    using Values = std::vector<std::pair<QString, QString>>;  // {"{path}", "/a/b"}

    explicit UserError(std::string key, Values values = {}, const std::string& detail = {})
        : std::runtime_error(detail.empty() ? key : key + ": " + detail), key_(std::move(key)), values_(std::move(values)) {}

    const std::string& key() const { return key_; }
    const Values& values() const { return values_; }

private:
    std::string key_;
    Values values_;
};

// A failure in the user's words, for every screen and run: the text of
// whatKey (what failed) and, when the error tells it (a UserError: for which
// file and why; a lack of memory), that after it. No key and no system text
// ever comes out: an error of any other kind gives the text of whatKey
// alone. With logAs, the error's own text goes to the log under that name.
QString userMessage(std::exception_ptr error, std::string_view whatKey, const char* logAs = nullptr);
// The error's own words alone; empty when it has none for the user.
QString userReason(std::exception_ptr error);
