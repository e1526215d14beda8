/*
 * Checks tap routing, text markup and toggle groups of the UI against small scenes built in code.
 * The tap tests start from TwoPanels, where two buttons of equal size share the centre, so the one
 * drawn last takes the tap and hides the other. The table-driven tests build a new TwoPanels for
 * each row, apply the row's change and then ask HitTest or WhyNotTappable about the result, so no
 * row sees what another did. The text and toggle tests need no canvas and drive their components
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"

namespace {

// A canvas with two overlapping full-size panels, each with a button in the middle.
struct TwoPanels {
    // Back is made before Front, so Front is the later sibling and is drawn over it; the expected
    // results rest on this order. The canvas sits at half its own size (540 of 1080, 960 of 1920),
    // so a button left at local zero lands on centre.
    TwoPanels() {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->transform()->SetLocalPosition({540, 960, 0});
        canvas->transform()->SetSize({1080, 1920});
        back = MakePanel("Back", backTaps);
        front = MakePanel("Front", frontTaps);
    }
    // The panel gets a group but no Image, so only its button can be hit. The listener keeps a
    // reference to the counter passed in, which must therefore stay in place for as long as the
    // button can be tapped.
    eng::GameObject* MakePanel(const char* name, int& taps) {
        auto* panel = scene.CreateObject(name, canvas->transform());
        panel->AddComponent<eng::CanvasGroup>();
        auto* btn = scene.CreateObject("btn", panel->transform());
        btn->transform()->SetSize({200, 100});
        btn->AddComponent<eng::Image>();
        btn->AddComponent<eng::Button>()->AddListener([&taps] { ++taps; });
        return panel;
    }
    // Relies on MakePanel adding the button as the panel's first child; a child placed ahead of it
    // would be returned instead.
    static eng::GameObject* ButtonOf(eng::GameObject* panel) {
        return panel->transform()->GetChild(0)->gameObject();
    }
    eng::Scene scene;
    eng::GameObject *canvas, *back, *front;
    int backTaps = 0, frontTaps = 0;
    const eng::Vec2 centre{540, 960};
};

// gtest builds a new fixture object for each test, so every test starts with its own scene and
// both counters at zero.
class TapTest : public ::testing::Test, public TwoPanels {};

TEST_F(TapTest, TheFrontMostWidgetGetsTheTap) {
    eng::TapAt(scene, centre);
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(backTaps, 0);
    // Draw order follows sibling order: moving Back to the end puts its button over Front's
    // without any change of position.
    back->transform()->SetAsLastSibling();
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
}

TEST_F(TapTest, AGroupThatDoesNotCatchTapsLetsThemThrough) {
    // The flag sits on the panel's group but takes the button below it out of hit testing too, so
    // the tap goes on to Back's button.
    front->GetComponent<eng::CanvasGroup>()->blocksRaycasts = false;
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
    EXPECT_EQ(frontTaps, 0);
}

TEST_F(TapTest, InactiveAndOutsideMissAndNonInteractableSwallows) {
    front->SetActive(false);
    // This point lies outside both buttons, and the panels have no Image to catch it, so there is
    // nothing to return.
    EXPECT_EQ(eng::TapAt(scene, {10, 10}), nullptr);
    eng::TapAt(scene, centre);
    EXPECT_EQ(backTaps, 1);
    // The button stays active and in place, but its listener must not run: TapAt returns null and
    // the counter keeps the 1 from the tap before.
    back->GetComponent<eng::CanvasGroup>()->interactable = false;
    EXPECT_EQ(eng::TapAt(scene, centre), nullptr);
    EXPECT_EQ(backTaps, 1);
}

TEST_F(TapTest, ARememberedHitTestIsDroppedAtTheNextFrame) {
    eng::HitTestCache hits;
    eng::GameObject* frontButton = eng::HitTest(scene, centre);
    ASSERT_NE(frontButton, nullptr);
    // This call makes the cache remember an answer for the point. Without it the check after the
    // step would have nothing stale to drop.
    EXPECT_EQ(hits.At(scene, centre), frontButton);
    front->SetActive(false);
    // The step starts a new frame, which ends the life of the remembered answer; until then the
    // cache may still name the button just hidden.
    scene.Step(1.0 / 60);
    eng::GameObject* backButton = hits.At(scene, centre);
    EXPECT_NE(backButton, frontButton);
    EXPECT_EQ(backButton, eng::HitTest(scene, centre));
}

// Only what lies under a canvas is hit, wherever the canvas sits in the tree and whenever it
// got there; of those, the last drawn wins.
TEST(HitTestTest, OnlyWidgetsUnderACanvasAndTheLastDrawnWins) {
    using P = TwoPanels;
    // Sets the world position, not the local one, so the widget covers the centre wherever its
    // parent sits, for example under a canvas that was never moved from its default place.
    auto widget = [](P& t, const char* name, eng::Transform* parent) {
        eng::GameObject* go = t.scene.CreateObject(name, parent);
        go->transform()->SetSize({200, 100});
        go->transform()->SetPosition({t.centre.x, t.centre.y, 0});
        go->AddComponent<eng::Image>();
        return go;
    };
    // Returns the widget, not the canvas, so a row can compare its path directly; the row that
    // destroys the canvas climbs back to it through parent().
    auto secondCanvas = [&widget](P& t) {
        eng::GameObject* canvas = t.scene.CreateObject("Overlay");
        canvas->AddComponent<eng::Canvas>();
        return widget(t, "veil", canvas->transform());
    };
    struct Case {
        const char* what;
        std::function<std::string(P&)> change;  // the path that must be hit; "" the front button
    };
    // The rows capture the two helpers by reference, so both must be declared before the table and
    // live as long as it does.
    const std::vector<Case> cases = {
        {"a widget outside every canvas, drawn last",
         [&widget](P& t) {
             widget(t, "world", nullptr);
             return std::string();
         }},
        {"a later canvas root", [&secondCanvas](P& t) { return secondCanvas(t)->Path(); }},
        {"a later canvas root, destroyed",
         [&secondCanvas](P& t) {
             // The veil goes with its canvas root, so after one frame the front button must be on
             // top again.
             secondCanvas(t)->transform()->parent()->gameObject()->Destroy();
             t.scene.Step(1.0 / 60);
             return std::string();
         }},
        {"a canvas deep under plain objects",
         [&widget](P& t) {
             eng::GameObject* outer = t.scene.CreateObject("World");
             eng::GameObject* inner = t.scene.CreateObject("Hud", outer->transform());
             inner->AddComponent<eng::Canvas>();
             return widget(t, "badge", inner->transform())->Path();
         }},
        {"a plain root that becomes a canvas",
         [&widget](P& t) {
             eng::GameObject* root = t.scene.CreateObject("Late");
             eng::GameObject* w = widget(t, "w", root->transform());
             // The Canvas comes after the widget is already in place, so a hit test that looked
             // for canvases only when a child is attached would miss this one.
             root->AddComponent<eng::Canvas>();
             return w->Path();
         }},
        {"a widget moved under a canvas from outside",
         [&widget](P& t) {
             eng::GameObject* w = widget(t, "moved", nullptr);
             w->transform()->SetParent(t.canvas->transform());
             // Set again after the move, so the row does not depend on what SetParent does to the
             // world position.
             w->transform()->SetPosition({t.centre.x, t.centre.y, 0});
             return w->Path();
         }},
        {"the front button's parent drawn over the back one",
         [](P& t) {
             // The panel now catches taps over the whole canvas, yet its button is a child and
             // drawn after it, so the button must still win.
             t.front->transform()->SetSize({1080, 1920});
             t.front->AddComponent<eng::Image>();
             return P::ButtonOf(t.front)->Path();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P t;
        std::string want = c.change(t);
        if (want.empty()) want = P::ButtonOf(t.front)->Path();
        eng::GameObject* hit = eng::HitTest(t.scene, t.centre);
        // A miss ends the whole test here, because the next line would go through a null pointer;
        // the trace names the row.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Path(), want);
    }
}

// The one tap rule (the keys, the driver and the tests use it): each change to the two panels,
// and what it makes of the front and the back button.
TEST(TapRuleTest, WhyAWidgetCannotBeTappedNamesTheFirstReason) {
    using P = TwoPanels;
    struct Case {
        const char* what;
        std::function<void(P&)> change;
        std::string front, back;
    };
    const std::vector<Case> cases = {
        {"as built", [](P&) {}, "", "it is covered by Canvas/Front/btn"},
        {"a label on the button",
         [](P& t) {
             // The label is drawn after the button it belongs to. It must not count as covering
             // its own button, but it is what the back button's reason names, being the topmost
             // widget there.
             auto* label = t.scene.CreateObject("label", P::ButtonOf(t.front)->transform());
             label->transform()->SetSize({100, 50});
             label->AddComponent<eng::Image>();
         },
         "", "it is covered by Canvas/Front/btn/label"},
        {"front panel hidden", [](P& t) { t.front->SetActive(false); }, "it is inactive", ""},
        {"front group lets taps through",
         [](P& t) { t.front->GetComponent<eng::CanvasGroup>()->blocksRaycasts = false; },
         "a canvas group above it does not catch taps", ""},
        {"front button see-through",
         [](P& t) { P::ButtonOf(t.front)->GetComponent<eng::Image>()->color.a = 0; },
         "it is transparent", "it is covered by Canvas/Front/btn"},
        {"front button has no size",
         [](P& t) {
             P::ButtonOf(t.front)->transform()->SetSize({0, 0});
             P::ButtonOf(t.front)->transform()->SetLocalPosition({-300, 0, 0});
         },
         "it is not a widget on the canvas", ""},
        {"the buttons moved apart",
         [](P& t) {
             // The buttons are 200 wide and end up 600 apart, so neither covers the other.
             P::ButtonOf(t.front)->transform()->SetLocalPosition({-300, 0, 0});
             P::ButtonOf(t.back)->transform()->SetLocalPosition({300, 0, 0});
         },
         "", ""},
        {"a bare widget in front of nothing",
         [](P& t) {
             // With Front's button out of the way there is no cover to name, and Back's own Image
             // no longer catches taps, so the reason is that nothing does.
             P::ButtonOf(t.front)->transform()->SetLocalPosition({-300, 0, 0});
             P::ButtonOf(t.back)->GetComponent<eng::Image>()->raycastTarget = false;
         },
         "", "nothing under its centre catches taps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P t;
        c.change(t);
        EXPECT_EQ(eng::WhyNotTappable(P::ButtonOf(t.front)), c.front);
        EXPECT_EQ(eng::WhyNotTappable(P::ButtonOf(t.back)), c.back);
        // Made anew for each row, so no answer is carried over from one scene to the next.
        eng::HitTestCache hits;  // remembering the frame's hit tests changes no answer
        EXPECT_EQ(eng::WhyNotTappable(P::ButtonOf(t.back), &hits), c.back);
    }
}

TEST(TextTest, TagsBecomeRunsAndBrokenTagsStayText) {
    eng::Scene scene;
    auto* t = scene.CreateObject("t")->AddComponent<eng::Text>();
    t->text = "Bonus in <color=#ff4b4b>12</color> rolls";
    auto runs = t->Runs();
    // The colour tag splits the text into "Bonus in ", "12" and " rolls"; the tags themselves
    // belong to no run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_NEAR(runs[1].color.r, 1.0, 1e-6);
    // Two hex digits make one channel, scaled from 0..255 to 0..1: 0x4b is 75, so green is about
    // 0.294.
    EXPECT_NEAR(runs[1].color.g, 0x4b / 255.0, 1e-6);
    EXPECT_EQ(t->PlainText(), "Bonus in 12 rolls");
    // The size tag is well formed and vanishes from the plain text, while "zz" is not a hex
    // colour, so that tag stays visible as typed.
    t->text = "<size=60>x6000</size> <color=#zz>";
    runs = t->Runs();
    EXPECT_EQ(runs[0].size, 60);
    EXPECT_EQ(t->PlainText(), "x6000 <color=#zz>");
}

TEST(ToggleTest, AGroupSwitchesTheOtherOffAndKeepsOneOn) {
    eng::Scene scene;
    auto* group = scene.CreateObject("g")->AddComponent<eng::ToggleGroup>();
    auto* a = scene.CreateObject("a")->AddComponent<eng::Toggle>();
    auto* b = scene.CreateObject("b")->AddComponent<eng::Toggle>();
    // Membership is set on both sides: each toggle points to the group, and the group lists its
    // toggles.
    a->group = b->group = group;
    group->toggles = {a, b};
    int changes = 0;
    // Counts changes of b alone. The first tap turns it on and makes the count 1; the second
    // changes nothing and must not call the listener.
    b->AddListener([&](bool) { ++changes; });
    a->SetIsOn(true);
    b->Tap();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    b->Tap();  // on in a group: stays on
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(changes, 1);
}

}  // namespace
