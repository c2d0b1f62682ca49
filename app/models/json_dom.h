// The fast parser's own view of a text, for readers that need only part of a
// document and build the rest never.
#pragma once

#include "models/json.h"

#include <simdjson.h>

namespace json {

// Parses bytes under decode()'s depth limit; MEMALLOC when no room could be
// made for them. decode() reads a few texts the
// parser refuses (integers beyond 64 bits): on an error, decodeRefused() is
// the judge.
simdjson::error_code parseDom(simdjson::dom::parser& parser, const QByteArray& bytes, simdjson::dom::element& root);
// What decode() answers for bytes that parseDom refused with error: nothing
// for a depth or memory error, else the general parser's reading, without
// parsing them with the fast one again.
std::optional<Json> decodeRefused(const QByteArray& bytes, simdjson::error_code error);
// The value decode() builds for element.
Json fromDom(simdjson::dom::element element);

}  // namespace json
