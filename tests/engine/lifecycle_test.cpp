/*
 * Checks when and in what order a scene calls component hooks, updates components and removes
 * objects, with further cases for transforms, the tree version and the resource cache. Many of the
 * hook tests attach a Probe, which appends its tag and the hook's name to one global list, and
 * compare that list with the expected order. The fixture empties the list and gives each test its
 * own scene. Time moves only when a test calls Step, so the test decides what falls before and
 * after the end of a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace {

// Being global, it keeps its entries from one test to the next until SetUp clears it.
std::vector<std::string> g_calls;

class Probe : public eng::Component {
  public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void OnCreate() override { g_calls.push_back(tag_ + ".create"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".enable"); }
    void OnDisable() override { g_calls.push_back(tag_ + ".disable"); }
    void Start() override { g_calls.push_back(tag_ + ".start"); }
    void OnAppPause(bool p) override { g_calls.push_back(tag_ + (p ? ".pause" : ".resume")); }
    void OnAppQuit() override { g_calls.push_back(tag_ + ".quit"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".destroy"); }

  private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        eng::Log::Reset();
        eng::Log::SetEcho(false);
    }
    eng::Scene scene;
};

TEST_F(LifecycleTest, CreationHooksRunAtOnceAndStartWaitsForTheFrame) {
    auto* go = scene.CreateObject("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable"}));
    scene.Step(1.0 / 60);
    // The second frame must add nothing: Start runs once.
    scene.Step(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "a.start"}));
}

TEST_F(LifecycleTest, EnableParentsFirstDisableInReverse) {
    auto* parent = scene.CreateObject("p");
    auto* child = scene.CreateObject("c", parent->transform());
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    // Adding the probes logged their create and enable calls; only the calls from the toggle below
    // are compared.
    g_calls.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"c.disable", "p.disable", "p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, TemplateWiresFieldsBeforeOnCreate) {
    struct Wired : eng::Component {
        eng::Transform* target = nullptr;
        bool sawTarget = false;
        void OnCreate() override { sawTarget = target != nullptr; }
    };
    // The builder sets target after AddComponent returns. On a plain object OnCreate would already
    // have run by then and seen null, so Instantiate has to hold the hook back until the builder
    // is done.
    eng::Template tmpl([](eng::Scene& s, eng::Transform* parent) {
        auto* root = s.CreateObject("panel", parent);
        auto* w = root->AddComponent<Wired>();
        w->target = s.CreateObject("child", root->transform())->transform();
        return root;
    });
    auto* root = scene.Instantiate(tmpl);
    EXPECT_TRUE(root->GetComponent<Wired>()->sawTarget);
}

TEST_F(LifecycleTest, InactiveObjectStartsOnTheFirstFrameItIsActive) {
    auto* go = scene.CreateObject("a");
    go->SetActive(false);
    go->AddComponent<Probe>("a");
    scene.Step(1.0 / 60);
    // OnCreate runs even on an inactive object; enable and start wait until it is activated, and
    // the frame just stepped does not start it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    go->SetActive(true);
    scene.Step(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "a.start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto* go = scene.CreateObject("a");
    go->AddComponent<Probe>("a");
    scene.Step(1.0 / 60);
    g_calls.clear();
    go->Destroy();
    EXPECT_EQ(scene.Find("a"), go);  // still there until the frame ends
    scene.Step(1.0 / 60);
    EXPECT_EQ(scene.Find("a"), nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryComponentInCreationOrder) {
    scene.CreateObject("a")->AddComponent<Probe>("a");
    scene.CreateObject("b")->AddComponent<Probe>("b");
    // No frame has been stepped, so the broadcasts below reach components whose Start has not yet
    // run.
    g_calls.clear();
    scene.BroadcastPause(true);
    scene.BroadcastPause(false);
    // Each broadcast reaches both components before the next begins, hence a and b alternate in
    // the expected list.
    scene.BroadcastQuit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.pause", "b.pause", "a.resume", "b.resume",
                                                 "a.quit", "b.quit"}));
}

TEST_F(LifecycleTest, AHookThatChangesTheTreeDoesNotBreakTheWalk) {
    // Disabling the parent makes one child destroy its sibling and reparent itself.
    struct Meddler : eng::Component {
        eng::GameObject* victim = nullptr;
        void OnDisable() override {
            victim->Destroy();
            victim->SetActive(false);
            transform()->SetParent(nullptr);
        }
    };
    auto* parent = scene.CreateObject("p");
    auto* a = scene.CreateObject("a", parent->transform());
    auto* b = scene.CreateObject("b", parent->transform());
    b->AddComponent<Probe>("b");
    a->AddComponent<Meddler>()->victim = b;
    // Hiding p reaches a, whose hook marks b for removal, hides it and moves a out from under p,
    // all while the children of p are being walked. A walk that trusted the live child list could
    // skip an entry or run past its end.
    parent->SetActive(false);
    scene.Step(1.0 / 60);
    // The removal of b waited for the end of the frame; a survives as a root, so its bare name
    // finds it.
    EXPECT_EQ(scene.Find("p/b"), nullptr);
    EXPECT_NE(scene.Find("a"), nullptr);
}

TEST_F(LifecycleTest, MessagesReachTheNamedObject) {
    struct Receiver : eng::Component {
        std::string got;
        bool ReceiveMessage(std::string_view method, const std::string& arg) override {
            if (method != "ReceiveURI") return false;
            got = arg;
            return true;
        }
    };
    auto* r = scene.CreateObject("DeepLink")->AddComponent<Receiver>();
    // The result is true when the receiver accepts the method; below it is false because no object
    // has that name.
    EXPECT_TRUE(scene.SendMessageTo("DeepLink", "ReceiveURI", "pawnroll://x"));
    EXPECT_EQ(r->got, "pawnroll://x");
    EXPECT_FALSE(scene.SendMessageTo("Nobody", "ReceiveURI", "x"));
}

// Update overridden in a base the component's own class does not override again.
class Ticker : public eng::Component {
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};
// Declares nothing itself, so its Update must be found through Ticker, and a lookup of Ticker must
// return it.
class Counter : public Ticker {};

TEST_F(LifecycleTest, LookupsAndUpdatesFollowComponentsAddedLater) {
    auto* go = scene.CreateObject("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(go->GetComponent<Ticker>(), nullptr);  // remembered as missing...
    auto* counter = go->AddComponent<Counter>();
    EXPECT_EQ(go->GetComponent<Ticker>(), counter);  // ...until a component is added
    EXPECT_EQ(go->GetComponent<Counter>(), counter);
    EXPECT_NE(go->GetComponent<Probe>(), nullptr);
    scene.Step(1.0 / 60);
    scene.Step(1.0 / 60);
    EXPECT_EQ(counter->ticks, 2);
}

class Look : public eng::Component {
  public:
    explicit Look(std::string tag) : tag_(std::move(tag)) {}
    void Update() override { g_calls.push_back(tag_); }
    // Tells the scene that Update matters only for drawing, so it can be skipped while no frames
    // are drawn. Update logs here to make the skipping visible.
    static constexpr bool kUpdateOnlyDraws = true;

  private:
    std::string tag_;
};
class Rule : public Look {
  public:
    using Look::Look;
    // Hides the value inherited from Look. A static constant is not virtual, so it has to be read
    // from the component's own type; read through Look, it would make the scene skip Rule as well.
    static constexpr bool kUpdateOnlyDraws = false;
};

TEST_F(LifecycleTest, WhereNoFrameIsDrawnLooksAreNotUpdatedAndTheRestKeepTheirOrder) {
    scene.CreateObject("a")->AddComponent<Look>("look1");
    scene.CreateObject("b")->AddComponent<Rule>("rule1");
    // Drawing is switched off between the two pairs, so the test covers components that were there
    // before the switch and ones added after it.
    scene.SetFramesDrawn(false);
    scene.CreateObject("c")->AddComponent<Look>("look2");
    scene.CreateObject("d")->AddComponent<Rule>("rule2");
    scene.Step(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"rule1", "rule2"}));
    g_calls.clear();
    // Once drawing is back, look2 must take its place by creation order, between the rules,
    // although it was added while looks were skipped.
    scene.SetFramesDrawn(true);
    scene.Step(1.0 / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"look1", "rule1", "look2", "rule2"}));
}

TEST(TransformTest, PathsSiblingOrderAndWorldPositions) {
    eng::Scene scene;
    auto* root = scene.CreateObject("Canvas");
    auto* a = scene.CreateObject("a", root->transform());
    auto* b = scene.CreateObject("b", root->transform());
    root->transform()->SetLocalPosition({10, 0, 0});
    root->transform()->SetLocalScale({2, 2, 2});
    a->transform()->SetLocalPosition({1, 1, 0});
    EXPECT_EQ(scene.Find("Canvas/a"), a);
    // The parent's scale applies before its position: x is 10 + 2 * 1 = 12 and y is 0 + 2 * 1 = 2.
    EXPECT_EQ(a->transform()->position(), (eng::Vec3{12, 2, 0}));
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(1), a->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    b->transform()->SetPosition({0, 0, 0});
    // The reverse of the sum above: (0 - 10) / 2 = -5 on x.
    EXPECT_EQ(b->transform()->localPosition(), (eng::Vec3{-5, 0, 0}));
    // The squares add up to 1.06, so this is not a unit quaternion, and a setter that normalized
    // it would fail the comparison.
    eng::Quat odd{0.2f, -0.7f, -0.2f, 0.7f};
    a->transform()->SetLocalRotation(odd);
    EXPECT_EQ(a->transform()->localRotation(), odd);  // kept as given
}

// A search by name is remembered until the tree version moves: every change that can alter
// what such a search finds must move it; a move, a turn or hiding one need not.
TEST(TransformTest, TheTreeVersionMovesWithEveryChangeASearchByNameSees) {
    // Two roots, one of them with children a and b. The scene must stay the first member: members
    // are initialized in declaration order and the others are created from it.
    struct Tree {
        eng::Scene scene;
        eng::GameObject* root = scene.CreateObject("root");
        eng::GameObject* a = scene.CreateObject("a", root->transform());
        eng::GameObject* b = scene.CreateObject("b", root->transform());
        eng::GameObject* loose = scene.CreateObject("loose");
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        // Whether the version must differ after the change.
        bool moves;
    };
    const std::vector<Case> cases = {
        {"an object made", [](Tree& t) { t.scene.CreateObject("c", t.a->transform()); }, true},
        {"one renamed", [](Tree& t) { t.b->SetName("a"); }, true},
        {"one moved under another", [](Tree& t) { t.b->transform()->SetParent(t.a->transform()); },
         true},
        {"one made a root", [](Tree& t) { t.a->transform()->SetParent(nullptr); }, true},
        {"a root put under another",
         [](Tree& t) { t.loose->transform()->SetParent(t.b->transform()); }, true},
        {"siblings reordered", [](Tree& t) { t.a->transform()->SetAsLastSibling(); }, true},
        {"roots reordered", [](Tree& t) { t.root->transform()->SetAsLastSibling(); }, true},
        {"one removed at the frame's end",
         [](Tree& t) {
             t.b->Destroy();
             // The object can still be found between Destroy and the end of the frame, so a search
             // made then may remember it. The version must therefore move again when the step
             // removes it, whether or not Destroy moved it.
             const uint64_t marked = t.scene.TreeVersion();
             t.scene.Step(1.0 / 60);
             EXPECT_NE(t.scene.TreeVersion(), marked);
         },
         true},
        {"moved, turned and hidden",
         [](Tree& t) {
             t.a->transform()->SetLocalPosition({1, 2, 3});
             t.a->transform()->SetLocalRotation({0, 0.6f, 0, 0.8f});
             t.b->SetActive(false);
             // A frame that removes nothing must leave the version alone too.
             t.scene.Step(1.0 / 60);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        const uint64_t before = t.scene.TreeVersion();
        c.change(t);
        EXPECT_EQ(t.scene.TreeVersion() != before, c.moves);
    }
}

TEST(ResourcesTest, CachesLoadsUnloadsWhatNothingHoldsAndDropsTheCache) {
    // The registry and its counts are static and shared by the whole process; clearing them here
    // and at the end keeps this test apart from others and makes LoadCount start from zero.
    eng::Resources::Clear();
    eng::Resources::Register("Config", [] { return std::make_shared<eng::Resource>(); });
    auto first = eng::Resources::LoadAny("Config");
    auto again = eng::Resources::LoadAny("Config");
    EXPECT_EQ(first, again);
    // The second load came from the cache, so the loader ran once.
    EXPECT_EQ(eng::Resources::LoadCount(), 1u);
    EXPECT_EQ(eng::Resources::LoadAny("Missing"), nullptr);
    // Two pointers still hold the resource, so nothing may be unloaded; once both are reset, the
    // next call drops it.
    EXPECT_EQ(eng::Resources::UnloadUnusedAssets(), 0u);
    first.reset();
    again.reset();
    EXPECT_EQ(eng::Resources::UnloadUnusedAssets(), 1u);
    auto held = eng::Resources::LoadAny("Config");
    EXPECT_EQ(eng::Resources::LoadCount(), 2u);
    // Dropping the cache drops even what is still held; the loaders stay.
    eng::Resources::ClearCache();
    EXPECT_EQ(eng::Resources::CachedCount(), 0u);
    EXPECT_TRUE(eng::Resources::IsRegistered("Config"));
    // Because held keeps the old resource alive, the new one cannot reuse its address, and
    // different pointers prove a fresh load.
    EXPECT_NE(eng::Resources::LoadAny("Config"), held);
    EXPECT_EQ(eng::Resources::LoadCount(), 3u);
    eng::Resources::Clear();
}

}  // namespace

namespace {
TEST_F(LifecycleTest, SeveralObjectsDestroyedInOneFrameAndFromHooks) {
    struct Chain : eng::Component {
        eng::GameObject* next = nullptr;
        void OnDestroy() override {
            if (next) next->Destroy();
        }
    };
    auto* a = scene.CreateObject("a");
    auto* b = scene.CreateObject("b");
    auto* child = scene.CreateObject("child", a->transform());
    auto* c = scene.CreateObject("c");
    a->AddComponent<Chain>()->next = c;  // destroyed from a hook: goes the same frame
    child->Destroy();                    // inside a, which is destroyed too
    a->Destroy();
    b->Destroy();
    // One step has to remove all four objects. The hook on a marks c while the removal is already
    // under way, so the step must pick up marks made meanwhile; child is marked itself and also
    // goes with its parent, and must be removed only once.
    scene.Step(1.0 / 60);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.roots().empty());
}
}  // namespace
