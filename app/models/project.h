// A project as stored: one JSON document.
#pragma once

#include "models/json.h"

#include <utility>
#include <vector>

// A project document. Freeing a large one means freeing every value of every
// event: that happens on a thread of its own, not on the one letting go.
class Project : public Json {
public:
    Project() = default;
    Project(const Json& value) : Json(value) {}
    Project(Json&& value) noexcept : Json(std::move(value)) {}
    Project(const Project&) = default;
    Project(Project&&) noexcept = default;
    Project& operator=(const Project&) = default;
    Project& operator=(Project&&) noexcept = default;
    ~Project() { json::releaseLater(std::move(static_cast<Json&>(*this))); }
};

// A project becomes a plain document as it is, not as one of the kinds of
// values the general converting constructor would take it for.
template <>
struct nlohmann::adl_serializer<Project> {
    static void to_json(Json& j, const Project& p) { j = static_cast<const Json&>(p); }
    static void to_json(Json& j, Project&& p) { j = std::move(static_cast<Json&>(p)); }
    static void from_json(const Json& j, Project& p) { p = Project(j); }
};

// The documents as plain JSON, for code that works on lists of them.
inline std::vector<Json> plainDocuments(std::vector<Project> projects) {
    std::vector<Json> out;
    out.reserve(projects.size());
    for (Project& p : projects) out.push_back(std::move(static_cast<Json&>(p)));
    return out;
}
