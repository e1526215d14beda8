/*
 * Tests two providers of an advertising identifier: a desktop one that keeps a UUID in a file
 * named adid, and a scripted one that answers when told. Both take a callback in Request and run
 * it from a later Poll. The desktop tests that store anything use a temporary folder each, so no
 * identifier carries over between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/desktop/ad_id_desktop.h"
#include "platform/doubles/ad_id_scripted.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes one request and one Poll, and returns an empty optional if no answer has come by then. The
// callback holds a reference to a local, so a provider used here must not answer after that single
// Poll.
std::optional<plat::AdIdAnswer> Ask(plat::AdIdProvider& p) {
    std::optional<plat::AdIdAnswer> got;
    p.Request([&](const plat::AdIdAnswer& a) { got = a; });
    EXPECT_FALSE(got);  // never inside Request
    p.Poll();
    return got;
}

TEST(DesktopAdId, AVersion4UuidKeptForTheInstall) {
    testsupport::TempDir dir;
    std::string first;
    {
        plat::AdIdProviderDesktop p(dir.Path(), std::nullopt);
        auto a = Ask(p);
        ASSERT_TRUE(a);
        first = a->id;
        // In a random UUID the third group starts with the version, 4, and the fourth with the
        // variant, one of 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(
            first,
            std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << first;
        EXPECT_TRUE(a->trackingEnabled);
        EXPECT_EQ(a->error, "");
    }
    // A second provider on the same folder plays the next run: it has to read the stored
    // identifier back instead of making another.
    plat::AdIdProviderDesktop again(dir.Path(), std::nullopt);
    EXPECT_EQ(Ask(again)->id, first);
    EXPECT_NE(plat::AdIdProviderDesktop::NewUuid4(), plat::AdIdProviderDesktop::NewUuid4());

    // A damaged file gets a fresh identifier, which is then kept.
    std::ofstream(dir.Path() / "adid") << "not-an-id\n";
    plat::AdIdProviderDesktop repaired(dir.Path(), std::nullopt);
    std::string fresh = Ask(repaired)->id;
    EXPECT_TRUE(plat::AdIdProviderDesktop::IsUuid(fresh));
    EXPECT_NE(fresh, first);
    EXPECT_EQ(Ask(repaired)->id, fresh);
}

TEST(DesktopAdId, AnOlderWorldReadableFileBecomesPrivate) {
    testsupport::TempDir dir;
    const std::string id = "0f1e2d3c-4b5a-4978-8a6b-5c4d3e2f1a0b";
    std::ofstream(dir.Path() / "adid") << id << "\n";
    std::filesystem::permissions(dir.Path() / "adid", std::filesystem::perms(0644));
    EXPECT_EQ(plat::AdIdProviderDesktop::LoadOrCreate(dir.Path() / "adid").id, id);
    // The file starts as 0644, readable by everyone. Loading must narrow it to exactly 0600 and
    // leave the identifier as it was.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "adid").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(DesktopAdId, TheSettingWinsEvenWhenEmpty) {
    testsupport::TempDir dir;
    for (std::string given : {"a&b=c", ""}) {
        plat::AdIdProviderDesktop p(dir.Path(), given);
        auto a = Ask(p);
        ASSERT_TRUE(a);
        // A setting need not be a UUID and comes back unchanged; tracking counts as enabled only
        // if it is not empty.
        EXPECT_EQ(a->id, given);
        EXPECT_EQ(a->trackingEnabled, !given.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "adid"));
}

TEST(DesktopAdId, AnUnwritableFolderStillAnswersWithAnError) {
    plat::AdIdProviderDesktop p("/nonexistent/pawnroll", std::nullopt);
    auto a = Ask(p);
    ASSERT_TRUE(a);
    // A failure to store does not cost the caller its identifier: the answer holds both a valid
    // UUID and an error text.
    EXPECT_TRUE(plat::AdIdProviderDesktop::IsUuid(a->id));
    EXPECT_NE(a->error, "");
}

TEST(ScriptedAdId, RequestsWaitForTheAnswer) {
    plat::AdIdProviderScripted p;
    int answers = 0;
    std::string id = "unset";
    p.Request([&](const plat::AdIdAnswer& a) {
        ++answers;
        id = a.id;
    });
    for (int i = 0; i < 5; ++i)
        p.Poll();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(p.Waiting(), 1u);
    p.Answer({"", false, "limited"});
    // Answer only queues the reply; the callback runs in the next Poll.
    EXPECT_EQ(answers, 0);
    p.Poll();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(id, "");
    EXPECT_EQ(p.RequestCount(), 1);
}

}  // namespace
