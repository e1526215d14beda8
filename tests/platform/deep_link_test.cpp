/*
 * Checks a table of named static calls and the deep link plugin that is started through it. Links
 * wait in the plugin until a start call names the receiver, and then Poll hands them to the
 * callback given at construction. The last test covers which command lines count as a single link.
 */
#include <gtest/gtest.h>

#include "platform/desktop/deep_link_plugin.h"
#include "platform/java_bridge.h"

namespace {

TEST(JavaBridge, CallsRegisteredStaticsAndExplainsMisses) {
    plat::JavaBridge bridge;
    std::vector<std::string> got;
    bridge.RegisterStatic("com.example.A", "run", [&](const plat::JavaArgs& a) { got = a; });
    std::string reason;
    EXPECT_TRUE(bridge.CallStatic("com.example.A", "run", {"x", "y"}, &reason));
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y"}));
    // The reason tells a missing method in a known class from a missing class.
    EXPECT_FALSE(bridge.CallStatic("com.example.A", "stop", {}, &reason));
    EXPECT_EQ(reason, "no static method stop in com.example.A");
    EXPECT_FALSE(bridge.CallStatic("com.example.B", "run", {}, &reason));
    EXPECT_EQ(reason, "no class com.example.B");
    EXPECT_TRUE(bridge.HasClass("com.example.A"));
    // A package prefix of a registered name does not count as a class.
    EXPECT_FALSE(bridge.HasClass("com.example"));
}

struct Delivered {
    std::string object, message, uri;
    bool operator==(const Delivered&) const = default;
};

TEST(DeepLinkPlugin, DeliversEachLinkOnceToTheReceiverNamedByStart) {
    std::vector<Delivered> out;
    // The callback appends to out, which is declared first so that it outlives the plugin.
    plat::DeepLinkPlugin plugin(
        {"pawnroll://open?x=1", ""},
        [&](const std::string& o, const std::string& m, const std::string& u) {
            out.push_back({o, m, u});
        });
    plat::JavaBridge bridge;
    plugin.Register(bridge);
    // Polling before start must not use up the links, since both are expected after it.
    plugin.Poll();
    EXPECT_TRUE(out.empty());  // nobody to answer yet

    ASSERT_TRUE(bridge.CallStatic("com.qmt.deeplink.GetDeepLinkURI", "start", {"DeepLink"}));
    EXPECT_TRUE(out.empty());  // deliveries come from Poll
    plugin.Poll();
    // The empty link is delivered too, in the order given to the constructor.
    EXPECT_EQ(out, (std::vector<Delivered>{{"DeepLink", "ReceiveURI", "pawnroll://open?x=1"},
                                           {"DeepLink", "ReceiveURI", ""}}));
    plugin.Deliver("pawnroll://second\nfake line");
    plugin.Poll();
    // A second Poll would expose a link that was sent twice; the count must stay at 3.
    plugin.Poll();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].uri, "pawnroll://second\nfake line");  // delivered as given
}

TEST(DeepLinkPlugin, RecognisesABareLinkArgument) {
    using Args = std::vector<std::string>;
    EXPECT_TRUE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{"pawnroll://x"}));
    // The scheme matches in any letter case and needs no slashes after the colon.
    EXPECT_TRUE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{"PawnRoll:x"}));
    // A link beside another argument is not a bare link, so the list must hold exactly one item.
    EXPECT_FALSE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{"pawnroll://x", "--headless"}));
    EXPECT_FALSE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{"--uri"}));
    EXPECT_FALSE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{"pawn"}));
    EXPECT_FALSE(plat::DeepLinkPlugin::IsBareLinkArgument(Args{}));
}

}  // namespace
