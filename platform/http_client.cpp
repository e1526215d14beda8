/*
 * Builds request addresses: BuildUrl puts the query pairs between a base address and its fragment,
 * passing each key and value through PercentEncode.
 */
#include "platform/http_client.h"

namespace plat {

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so bytes from 128 up give valid indexes into kHex: 0xE9 becomes %E9.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BuildUrl(const std::string& base, const QueryPairs& query) {
    size_t hash = base.find('#');
    std::string head = base.substr(0, hash);
    std::string fragment = hash == std::string::npos ? "" : base.substr(hash);
    if (query.empty()) return base;
    char sep = head.find('?') == std::string::npos ? '?' : '&';
    // A zero `sep` writes nothing before the first pair: "p?" with a=1 gives "p?a=1", not
    // "p?&a=1".
    if (!head.empty() && (head.back() == '?' || head.back() == '&')) sep = '\0';
    std::string url = head;
    for (const auto& [key, value] : query) {
        if (sep) url += sep;
        url += PercentEncode(key);
        url += '=';
        url += PercentEncode(value);
        sep = '&';
    }
    return url + fragment;
}

}  // namespace plat
