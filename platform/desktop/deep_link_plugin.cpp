/*
 * Collects links in pending_ and hands them over in arrival order once a receiver is set; nothing
 * here locks, so calls must not overlap.
 */
#include "platform/desktop/deep_link_plugin.h"

#include <cctype>

#include "platform/java_bridge.h"

namespace plat {

DeepLinkPlugin::DeepLinkPlugin(std::vector<std::string> startup_links, Delivery delivery)
    : delivery_(std::move(delivery)), pending_(startup_links.begin(), startup_links.end()) {}

void DeepLinkPlugin::Register(JavaBridge& bridge) {
    // The callback holds this object's address, so the plug-in must outlive its use by the bridge.
    bridge.RegisterStatic(kClassName, kStartMethod, [this](const JavaArgs& args) {
        if (!args.empty()) Start(args[0]);
    });
}

void DeepLinkPlugin::Poll() {
    if (!receiver_ || pending_.empty()) return;
    std::deque<std::string> batch;
    // Emptying the queue first makes a link added during delivery wait for the next Poll.
    batch.swap(pending_);
    std::string receiver = *receiver_;
    for (const std::string& uri : batch)
        if (delivery_) delivery_(receiver, kMessage, uri);
}

bool DeepLinkPlugin::IsBareLinkArgument(const std::vector<std::string>& args) {
    if (args.size() != 1) return false;
    const std::string scheme = kScheme;
    const std::string& a = args[0];
    if (a.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)  // schemes are case-insensitive
        if (std::tolower(static_cast<unsigned char>(a[i])) != scheme[i]) return false;
    return true;
}

}  // namespace plat
