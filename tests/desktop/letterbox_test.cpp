// Window points to canvas points for windows of every shape.
#include "platform/pure/letterbox.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int w, h;
    float wx, wy;    // window point
    float cx, cy;    // expected canvas point
    int barX, barY;  // expected canvas offset in the window
};

TEST(Letterbox, MapsWindowPointsToCanvasPoints) {
    const Case cases[] = {
        {540, 960, 0, 960, 0, 0, 0, 0},            // exact aspect, bottom left
        {540, 960, 270, 480, 540, 960, 0, 0},      // centre
        {1080, 1920, 1080, 0, 1080, 1920, 0, 0},   // top right at full size
        {1000, 960, 230, 960, 0, 0, 230, 0},       // wide window: bars left and right
        {540, 1200, 0, 1080, 0, 0, 0, 120},        // tall window: bars top and bottom
        {1000, 960, 100, 480, -260, 960, 230, 0},  // on a bar: outside the canvas
    };
    for (const Case& c : cases) {
        plat::Letterbox lb = plat::Letterbox::Fit(c.w, c.h, 1080, 1920);
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " @" << c.wx << "," << c.wy);
        EXPECT_EQ(lb.x, c.barX);
        EXPECT_EQ(lb.y, c.barY);
        plat::Vec2 p = lb.WindowToCanvas(c.wx, c.wy);
        EXPECT_NEAR(p.x, c.cx, 0.01);
        EXPECT_NEAR(p.y, c.cy, 0.01);
        plat::Vec2 back = lb.CanvasToWindow(p);
        EXPECT_NEAR(back.x, c.wx, 0.01);
        EXPECT_NEAR(back.y, c.wy, 0.01);
    }
}

TEST(Letterbox, EmptyWindowMapsToOrigin) {
    plat::Letterbox lb = plat::Letterbox::Fit(0, 0, 1080, 1920);
    EXPECT_EQ(lb.width, 0);
    plat::Vec2 p = lb.WindowToCanvas(10, 10);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
