#pragma once
// Receives the deep link the app was reached with from the native plug-in. A link is tracked
// and, while the loading screen is still up, unlocks the exchange like a paid install does.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/component.h"

class DeepLink : public eng::Component {
  public:
    // The plug-in's class and entry point on the Java bridge, and the message it answers with.
    static constexpr const char* kPluginClass = "com.qmt.deeplink.GetDeepLinkURI";
    static constexpr const char* kPluginStart = "start";
    static constexpr const char* kReceiveMethod = "ReceiveURI";
    // Longer links are refused with a warning and not tracked.
    static constexpr size_t kMaxUriBytes = 8192;

    // Asks the plug-in to answer this object, by its name.
    void Start() override;
    bool ReceiveMessage(std::string_view method, const std::string& arg) override;

    void ReceiveURI(const std::string& uri);
};
