#pragma once
// Short, quotable reasons for JSON that outside input got wrong: the parser's own messages
// copy the offending token whole, which may be megabytes.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// At most `max` bytes of `text`, cut before a UTF-8 continuation byte, "…" when cut.
std::string Excerpt(std::string_view text, size_t max = 80);
// `text` on one line: line breaks and tabs as \n, \r, \t, other control bytes as '?'.
std::string Printable(std::string_view text);

// Why the parser refused `text`: its reason and a short excerpt near where it stopped, or the
// number outside a double's range ("1e400 is outside the range of a number").
std::string JsonErrorText(std::string_view text, const nlohmann::json::exception& e);

}  // namespace plat

namespace plat {

// A JSON text parsed with the guards outside input needs: nesting at most `max_depth` (judged
// before the parser sees it), every key an object holds twice named by its path
// ("rows[2].name"), and a short error in place of an exception.
struct CheckedJson {
    nlohmann::json value;
    std::string error;                    // empty when `value` was parsed
    std::vector<std::string> duplicates;  // in the order met
};
CheckedJson ParseCheckedJson(std::string_view text, int max_depth);

}  // namespace plat
