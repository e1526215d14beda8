/*
 * Decides from the text alone whether an address may be opened, checking length, scheme in either
 * letter case, host start and then each byte.
 */
#include "platform/url_opener.h"

#include <cctype>

namespace plat {

bool IsOpenableUrl(const std::string& url) {
    if (url.size() > 8192) return false;
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (lower.rfind("http://", 0) == 0) {
        rest = 7;
    } else if (lower.rfind("https://", 0) == 0) {
        rest = 8;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    // Unsigned matters: as negative chars, UTF-8 bytes from 0x80 up would be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace plat
