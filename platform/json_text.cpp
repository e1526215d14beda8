/*
 * Turns a JSON library exception into one short line for a log or message. JsonErrorText() picks
 * the wording from the exception's id and type, and passes whatever it quotes from the input
 * through Excerpt(), which bounds its length.
 */
#include "platform/json_text.h"

#include <algorithm>

namespace plat {

std::string Excerpt(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    size_t end = max;
    // Steps back while the first dropped byte is 10xxxxxx, so a character cut in half is left out
    // whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string JsonErrorText(std::string_view text, const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    if (e.id == 406) {
        // "number overflow parsing '<token>'": the parser stops at the first such number.
        const size_t open = what.find('\'');
        const size_t close = what.rfind('\'');
        std::string token = open != std::string_view::npos && close > open
                                ? Excerpt(what.substr(open + 1, close - open - 1), 40)
                                : std::string("a number");
        return "not JSON: " + token + " is outside the range of a number";
    }
    // What follows this marker repeats the input read so far, at any length.
    if (const size_t cut = what.find("; last read:"); cut != std::string_view::npos)
        what = what.substr(0, cut);
    std::string reason(what);
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        // The parser counts bytes from 1: byte 31 gives at = 30 and from = 10.
        const size_t at = parse->byte > 0 ? std::min<size_t>(parse->byte - 1, text.size()) : 0;
        const size_t from = at > 20 ? at - 20 : 0;
        reason += "; near \"" + Excerpt(text.substr(from), 40) + "\"";
    }
    return "not JSON: " + reason;
}

}  // namespace plat
