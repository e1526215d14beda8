#pragma once
// Short, quotable reasons for JSON that outside input got wrong: the parser's own messages
// copy the offending token whole, which may be megabytes.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace plat {

// At most `max` bytes of `text`, cut before a UTF-8 continuation byte, "…" when cut.
std::string Excerpt(std::string_view text, size_t max = 80);

// Why the parser refused `text`: its reason and a short excerpt near where it stopped. A
// number outside a double's range is named ("1e400 is outside the range of a number").
std::string JsonErrorText(std::string_view text, const nlohmann::json::exception& e);

}  // namespace plat
