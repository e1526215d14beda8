/*
 * Parses JSON under a depth limit, lists repeated keys by path and words failures briefly.
 * ParseCheckedJson lets JsonNestsAtMost judge the text first, then parses it with a callback that
 * mirrors the open objects and lists on a stack, from which a key's path is spelled. An exception
 * goes to JsonErrorText, which uses Excerpt and Printable to keep quoted input short and on one
 * line.
 */
#include "platform/pure/json_text.h"

#include <algorithm>
#include <set>

#include "platform/pure/json_depth.h"

namespace plat {

std::string Excerpt(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    size_t end = max;
    // text[end] is the first byte left out; if it continues a character, the cut would split that
    // character. "aé" is 61 c3 a9, so with max 2 the cut moves from a9 back to c3 and gives "a…".
    // The ellipsis comes on top of `max`.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "…";
}

std::string Printable(std::string_view text) {
    std::string out;
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text intact; the cast stops a signed
    // char from comparing below 0x20.
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return out;
}

std::string JsonErrorText(std::string_view text, const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    // 406 is the library's id for a number that overflows.
    if (e.id == 406) {
        // "number overflow parsing '<token>'": the parser stops at the first such number.
        const size_t open = what.find('\'');
        const size_t close = what.rfind('\'');
        std::string token = open != std::string_view::npos && close > open
                                ? Excerpt(what.substr(open + 1, close - open - 1), 40)
                                : std::string("a number");
        return token + " is outside the range of a number";
    }
    // The tail from here on quotes what the parser last read, at whatever length, so it is
    // dropped.
    if (const size_t cut = what.find("; last read:"); cut != std::string_view::npos)
        what = what.substr(0, cut);
    std::string reason(what);
    if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        // The library counts bytes from 1 and may point past the end, hence the subtraction and
        // the clamp. Byte 31 gives at = 30 and from = 10, so the excerpt starts 20 bytes before
        // the stop.
        const size_t at = parse->byte > 0 ? std::min<size_t>(parse->byte - 1, text.size()) : 0;
        const size_t from = at > 20 ? at - 20 : 0;
        reason += "; near \"" + Printable(Excerpt(text.substr(from), 40)) + "\"";
    }
    return reason;
}

}  // namespace plat

namespace plat {

// A repeated key is no error: it is listed in `duplicates` and parsing goes on, leaving the
// judgement to the caller. After a syntax error the duplicates met so far remain.
CheckedJson ParseCheckedJson(std::string_view text, int max_depth) {
    CheckedJson out;
    if (!JsonNestsAtMost(text, max_depth)) {
        out.error = "nests deeper than " + std::to_string(max_depth) + " levels";
        return out;
    }
    using json = nlohmann::json;
    // Where the parser is: for an object its latest key, for a list the next index.
    struct Frame {
        bool object;
        std::string key;
        // Raised when an element starts, so the element being read is next - 1.
        size_t next = 0;
        std::set<std::string> keys;
    };
    std::vector<Frame> stack;
    // Joins the enclosing frames and then `key`, leaving out the innermost frame because `key` is
    // its part. For a second "name" in the third object of "rows", the frames are an object at
    // "rows", a list with next = 3 and the object itself: "rows", "[2]", ".name".
    auto path = [&stack](const std::string& key) {
        std::string p;
        auto name = [&p](const std::string& k) {
            if (!p.empty()) p += '.';
            p += k;
        };
        for (size_t i = 0; i + 1 < stack.size(); ++i) {
            if (stack[i].object) {
                name(stack[i].key);
            } else {
                p += '[';
                p += std::to_string(stack[i].next - 1);
                p += ']';
            }
        }
        name(key);
        return p;
    };
    json::parser_callback_t track = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // An object or list is itself an element of the list around it and raises no value
                // event, so it is counted here, before its own frame goes on top.
                if (!stack.empty() && !stack.back().object) ++stack.back().next;
                stack.push_back(Frame{event == json::parse_event_t::object_start, {}, 0, {}});
                break;
            case json::parse_event_t::key:
                stack.back().key = parsed.get<std::string>();
                if (!stack.back().keys.insert(stack.back().key).second)
                    out.duplicates.push_back(path(stack.back().key));
                break;
            case json::parse_event_t::value:
                if (!stack.empty() && !stack.back().object) ++stack.back().next;
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                stack.pop_back();
                break;
        }
        // True keeps the parsed part; the callback watches and filters nothing.
        return true;
    };
    try {
        out.value = json::parse(text, track);
    } catch (const json::exception& e) {
        out.error = JsonErrorText(text, e);
        out.value = nullptr;
    }
    return out;
}

}  // namespace plat
