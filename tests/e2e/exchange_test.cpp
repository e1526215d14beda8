// The exchange unlocked by each of its sources while the loading screen runs, and by none of
// them once it has gone: the attribution answer, the install-source check against a real
// HTTP server on the loopback interface, and a deep link.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/e2e/e2e_fixture.h"
#include "tests/platform/loopback_http_server.h"

namespace e2e {
namespace {

using testsupport::HttpReply;
using testsupport::HttpSeen;
using testsupport::LoopbackHttpServer;

enum class Source { Attribution, Organic, InstallCheck, DeepLink };

class ExchangeUnlock : public E2eFixture {
  protected:
    int Count(const Json& events, const char* name) {
        int n = 0;
        for (const Json& e : events)
            n += e["name"] == name;
        return n;
    }
    // Frames with a little real time each, until the install-source check has an answer.
    void UntilCheckAnswered() {
        for (int n = 0; n < 3000; ++n) {
            const std::string check = State()["tracking"]["check"];
            if (check != "in_flight" && check != "waiting_for_ifa") return;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the install-source check never answered";
    }
};

TEST_F(ExchangeUnlock, EachSourceUnlocksDuringLoadingAndNoneAfterIt) {
    std::atomic<bool> release{false};
    LoopbackHttpServer server([&](const HttpSeen&) {
        // Held until the test lets it go (a late answer), at most a few seconds.
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return HttpReply::Of(200, "1");
    });
    struct Case {
        Source source;
        bool late;
        bool unlocks;
    };
    const Case cases[] = {
        {Source::Attribution, false, true},  {Source::Attribution, true, false},
        {Source::Organic, false, false},     {Source::InstallCheck, false, true},
        {Source::InstallCheck, true, false}, {Source::DeepLink, false, true},
        {Source::DeepLink, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.source)) + (c.late ? " late" : " during loading"));
        release = !c.late;
        Launch launch;
        launch.sets = {"install_check_url=" + server.Url("/check")};
        Start(launch);
        auto answer = [&] {
            switch (c.source) {
                case Source::Attribution:
                    Ask({{"cmd", "attribution"}, {"network", "Big Network"}});
                    break;
                case Source::Organic:
                    Ask({{"cmd", "attribution"}, {"network", "Organic"}});
                    break;
                case Source::InstallCheck:
                    if (!c.late) Ask({{"cmd", "adid"}, {"id", "6d9e0f3a-ifa"}});
                    break;
                case Source::DeepLink:
                    Ask({{"cmd", "deeplink"}, {"uri", "pawnroll://promo?code=7"}});
                    break;
            }
            // Delivered at the start of a frame, once the receivers have started.
            Frames(2);
        };
        if (c.source == Source::InstallCheck && c.late)
            Ask({{"cmd", "adid"}, {"id", "6d9e0f3a-ifa"}});  // asked early, answered late
        if (!c.late) {
            answer();
            if (c.source == Source::InstallCheck) UntilCheckAnswered();
            EXPECT_EQ(record().showExchange, c.unlocks);
            EXPECT_FALSE(gm().loadEnd);
        }
        const int64_t start = State()["frame"];
        FinishLoading();
        const int64_t loading = State()["frame"].get<int64_t>() - start;
        if (c.late) {
            answer();
            release = true;
            if (c.source == Source::InstallCheck) {
                UntilCheckAnswered();
                EXPECT_EQ(State()["tracking"]["check"], "too_late");
            }
        }
        // An unlocked exchange hurries the bar and shows the B look of cash.
        if (c.unlocks && c.source != Source::InstallCheck) {
            EXPECT_LT(loading, 200);
        } else if (!c.unlocks) {
            EXPECT_GT(loading, 280);
        }
        EXPECT_EQ(record().showExchange, c.unlocks);
        EXPECT_EQ(Sprite("Panel_Game/btn_Cash/img_cashIcon"), c.unlocks ? "cashB" : "cashA");
        const Json events = Events();
        EXPECT_EQ(Count(events, "TOKEN_packb"), c.unlocks ? 1 : 0);
        EXPECT_EQ(Count(events, "TOKEN_deeplink"), c.source == Source::DeepLink ? 1 : 0);
        Quit();
        EXPECT_EQ(ReadSave().showExchange, c.unlocks);
        // Once saved, the unlock holds at the next start.
        if (c.unlocks) {
            Start();
            FinishLoading();
            EXPECT_EQ(Sprite("Panel_Game/btn_Cash/img_cashIcon"), "cashB");
            Quit();
        }
        std::filesystem::remove(dir / "data");
    }
    EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace e2e
