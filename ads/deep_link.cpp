#include "ads/deep_link.h"

#include <cstdio>

#include "core/game_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "platform/java_bridge.h"

namespace {

// The link comes from outside: its control characters (C0, DEL, C1, and the Unicode line
// and paragraph separators) are written as escapes, and so is the backslash, so that a link
// cannot end the line early or pass itself off as a line of its own.
std::string EscapeForLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char buf[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            std::snprintf(buf, sizeof buf, "\\u%04x", next);
            out += buf;
            i += 1;
        } else if (c == 0xe2 && next == 0x80 && (third == 0xa8 || third == 0xa9)) {
            std::snprintf(buf, sizeof buf, "\\u%04x", 0x2000 + (third - 0x80));
            out += buf;
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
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
    eng::Log::Info("收到DeepLink回调" + EscapeForLog(uri));
    eng::Log::SetEnabled(false);
    if (uri.empty()) return;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->SendLinkAttributeEvent(uri);
    if (!gm->loadEnd) gm->SetShowExchange(true);
}
