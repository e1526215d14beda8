#pragma once
// The desktop's deep-link plug-in, registered on the Java bridge as
// "com.qmt.deeplink.GetDeepLinkURI" with the static method "start" (one argument: the name
// of the scene object to answer). It holds the links the app was started with and any
// pushed later, and from Poll() delivers each, once, as the message "ReceiveURI" to that
// object. Links wait until "start" has named a receiver.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class JavaBridge;

class DeepLinkPlugin {
  public:
    static constexpr const char* kClassName = "com.qmt.deeplink.GetDeepLinkURI";
    static constexpr const char* kStartMethod = "start";
    static constexpr const char* kMessage = "ReceiveURI";

    // Wired by the app to the engine's send-message-to-named-object.
    using Delivery = std::function<void(const std::string& object_name, const std::string& message,
                                        const std::string& uri)>;

    DeepLinkPlugin(std::vector<std::string> startup_links, Delivery delivery);

    void Register(JavaBridge& bridge);
    void Start(const std::string& receiver) { receiver_ = receiver; }  // what "start" does
    void Deliver(const std::string& uri) { pending_.push_back(uri); }  // a later link
    void Poll();

    const std::optional<std::string>& Receiver() const { return receiver_; }
    size_t PendingCount() const { return pending_.size(); }

    // A desktop URL handler starts the game with the bare link as its only argument.
    static bool IsBareLinkArgument(const std::vector<std::string>& args);
    static constexpr const char* kScheme = "pawnroll:";

  private:
    Delivery delivery_;
    std::optional<std::string> receiver_;
    std::deque<std::string> pending_;
};

}  // namespace plat
