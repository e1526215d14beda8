// The mark on the walk's last tile: a brief glow, and "+N" of the pending reward for gold
// and cash, gone after its lifetime.
#include <gtest/gtest.h>

#include <string>

#include "engine/time.h"
#include "engine/ui.h"
#include "fx/landing_mark.h"
#include "shared/money_text.h"
#include "shared/tile_kind.h"
#include "tests/core/board/board_fixture.h"

namespace boardtest {
namespace {

// The label field says whether "+N" is expected, and the name becomes the suffix of the test's
// name.
struct MarkCase {
    const char* name;
    int32_t kind;
    bool label;
};

class LandingMarkTest : public BoardFixture, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(LandingMarkTest, TheLastTileGlowsAndGoldOrCashShowsTheAmount) {
    const MarkCase c = GetParam();
    // The kind is put on tile 2, where the walk of two steps below is expected to end.
    Build(Record({{2, c.kind}}));
    auto* mark = dynamic_cast<LandingMark*>(gm->landingMark);
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->glow->activeSelf());
    EXPECT_FALSE(mark->label->activeSelf());
    gm->canRollDice = false;
    // At this scale 300 frames of 1/60 second cover up to 25 seconds of game time, and the limit
    // stops a walk that never finishes.
    eng::Time::SetTimeScale(5);
    auto walk = Walk(2);
    FramesWhile([&] { return Running(walk); }, 300);
    const double landedAt = eng::Time::time();

    ASSERT_TRUE(mark->glow->activeSelf());
    const eng::Vec3 tile = gm->Go_bricks[2]->transform()->position();
    // Only x and z are compared, so the glow may lie at another height than the tile.
    EXPECT_NEAR(mark->glow->transform()->position().x, tile.x, 1e-4f);
    EXPECT_NEAR(mark->glow->transform()->position().z, tile.z, 1e-4f);
    EXPECT_GT(mark->glowMaterial->color.a, 0);
    EXPECT_EQ(mark->label->activeSelf(), c.label);
    if (c.label) {
        // Cash goes through the money format, while gold is printed as the plain number.
        const std::string amount = c.kind == TileKind::Cash ? MoneyText(gm->nextRewardNum)
                                                            : std::to_string(gm->nextRewardNum);
        EXPECT_EQ(mark->labelText->text, "+" + amount);
        // The texts must not catch taps meant for whatever lies beneath them.
        EXPECT_FALSE(mark->labelText->raycastTarget);
        EXPECT_FALSE(mark->labelShadow->raycastTarget);
        // Over the canvas, where a player would see it.
        const eng::Vec3 p = mark->label->transform()->position();
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, eng::kCanvasWidth);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, eng::kCanvasHeight);
    }

    // landedAt is taken after the walk has ended, and the 0.2 seconds are a margin for the frame
    // in which the mark hides.
    FramesWhile([&] { return eng::Time::time() - landedAt < LandingMark::kLifetime + 0.2; });
    EXPECT_FALSE(mark->glow->activeSelf());
    EXPECT_FALSE(mark->label->activeSelf());
}

// Plain is the counterexample: the tile glows but no amount appears.
INSTANTIATE_TEST_SUITE_P(Board, LandingMarkTest,
                         ::testing::Values(MarkCase{"Plain", TileKind::Plain, false},
                                           MarkCase{"Gold", TileKind::Gold, true},
                                           MarkCase{"Cash", TileKind::Cash, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boardtest
