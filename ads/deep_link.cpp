#include "ads/deep_link.h"

#include <cstdio>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/java_bridge.h"

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
size_t Utf8Length(const std::string& text, size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3f);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

// The link comes from outside: its control characters (C0, DEL, C1, and the Unicode line
// and paragraph separators) are written as escapes, and so are the backslash and every byte
// that is not UTF-8, so that a link cannot end the line early, pass itself off as a line of
// its own, or leave bytes a terminal would read as controls.
std::string EscapeForLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char buf[12];
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t n = Utf8Length(text, i, cp);
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += buf;
            i += 1;
            continue;
        }
        if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
            out += buf;
        } else if ((cp >= 0x80 && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

}  // namespace

void DeepLink::Start() {
    plat::JavaBridge* bridge = scene().services().javaBridge;
    if (!bridge) return;
    // No result and no error path: without the plug-in there are simply no links.
    bridge->CallStatic(kPluginClass, kPluginStart, {gameObject()->name()});
}

bool DeepLink::ReceiveMessage(std::string_view method, const std::string& arg) {
    if (method != kReceiveMethod) return false;
    ReceiveURI(arg);
    return true;
}

void DeepLink::ReceiveURI(const std::string& uri) {
    // The log is switched on for this one line and left off afterwards.
    eng::Log::SetEnabled(true);
    if (uri.size() > kMaxUriBytes) {
        // No real link is this long; tracking it would copy it into every event file.
        eng::Log::Warning("收到DeepLink回调" + EscapeForLog(uri.substr(0, 64)) + "… (" +
                          std::to_string(uri.size()) + " bytes, more than " +
                          std::to_string(kMaxUriBytes) + "): refused, not tracked");
        eng::Log::SetEnabled(false);
        return;
    }
    eng::Log::Info("收到DeepLink回调" + EscapeForLog(uri));
    eng::Log::SetEnabled(false);
    if (uri.empty()) return;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->SendLinkAttributeEvent(uri);
    if (!gm->loadEnd) gm->SetShowExchange(true);
}
