// An error whose text is meant for the user: the translation key of the text
// and the values of its placeholders. What it holds is never shown raw; the
// screen turns it into the user's language.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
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
