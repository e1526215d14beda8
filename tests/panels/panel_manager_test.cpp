/*
 * Checks how the panel manager creates, stacks, orders, closes and destroys panels, in a bare
 * scene without the game. The fixture registers a template for each panel type; loading one yields
 * an object whose script writes its hooks to a shared journal and can run a test's own action from
 * inside a hook. Tests then compare the journal, the stack from the bottom up, the draw order
 * under the root and the exact log lines. Reading the journal or the log also empties it, so a
 * check sees only what happened since the last one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "panels/panel_base.h"
#include "panels/panel_manager.h"
#include "shared/panel_type.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// What the test panels write down, and what they do from their hooks.
struct Script {
    // Entries read "Game.OnEnter", in the order the hooks ran, across all panels.
    std::vector<std::string> journal;
    // Run at the end of the hook of the panel with that type, so a test can call the manager while
    // it is still inside a show or a close.
    std::map<PanelType, std::function<void()>> onEnter;
    std::map<PanelType, std::function<void()>> onExit;
};

// Records its hooks and shows or hides itself through its canvas group. The template must set type
// and script right after adding the component, because OnCreate already writes to the journal.
class TestPanel : public PanelBase {
  public:
    PanelType type = PanelType::Game;
    // Not owned: points at the fixture's script.
    Script* script = nullptr;
    bool wireCloseButton = true;

    void OnEnter() override {
        // Has to come first, since the base fills in canvasGroup, which the next lines
        // dereference.
        PanelBase::OnEnter();
        canvasGroup->alpha = 1;
        canvasGroup->blocksRaycasts = true;
        // Written before the scripted action, so whatever that action triggers appears after this
        // entry in the journal.
        Note("OnEnter");
        // Looked up with find because operator[] would insert an empty function, and calling that
        // throws.
        if (auto it = script->onEnter.find(type); it != script->onEnter.end()) it->second();
    }
    void OnPause() override { Note("OnPause"); }
    void OnResume() override { Note("OnResume"); }
    void OnExit() override {
        // Relies on the group found by an earlier OnEnter; a panel is entered before it can exit.
        canvasGroup->alpha = 0;
        canvasGroup->blocksRaycasts = false;
        Note("OnExit");
        if (auto it = script->onExit.find(type); it != script->onExit.end()) it->second();
    }
    eng::CanvasGroup* group() const { return canvasGroup; }

  protected:
    void OnCreate() override {
        // The base wires the close button to Close, so the button must have been handed over
        // before this runs.
        if (wireCloseButton) PanelBase::OnCreate();
        Note("OnCreate");
    }
    void Close() override {
        // Sets a close that came from the button apart from a direct ClosePanel call, which leaves
        // no such entry.
        Note("Close");
        PanelManager::Instance->ClosePanel(type);
    }

  private:
    void Note(const char* hook) {
        script->journal.push_back(std::string(PanelTypeName(type)) + "." + hook);
    }
};

// Builds a scene with one manager and a root for the panels. The resource registry and the log are
// global, so both are reset before and after each test.
class PanelManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::Reset();
        eng::Log::SetEcho(false);
        eng::Resources::Clear();
        // A template for each type, so a test meets a load failure only when it breaks a path
        // itself.
        for (int i = 0; i < kPanelTypeCount; ++i)
            RegisterPanel(static_cast<PanelType>(i));
        // The delayed show depends on this scale; its frame count is worked out for 2.
        eng::Time::SetTimeScale(2);
        manager = scene.CreateObject("Main")->AddComponent<PanelManager>();
        // Panels are created under this transform, so it must be set before the first show or
        // preload.
        manager->panelRoot = scene.CreateObject("Canvas")->transform();
    }
    void TearDown() override {
        // The registered factories capture the fixture, so they must not outlive it in the global
        // registry.
        eng::Resources::Clear();
        eng::Log::Reset();
    }

    // Registers under the path the manager looks up by default, for example "Panel/Panel_Game".
    // Registering a type again replaces its template, which is how a test gets a panel without a
    // script.
    void RegisterPanel(PanelType type, bool withScript = true) {
        const std::string name = "Panel_" + std::string(PanelTypeName(type));
        eng::Resources::Register("Panel/" + name, [this, type, name, withScript] {
            return std::make_shared<eng::Template>(
                [this, type, name, withScript](eng::Scene& s, eng::Transform* parent) {
                    eng::GameObject* go = s.CreateObject(name, parent);
                    go->AddComponent<eng::CanvasGroup>();
                    if (!withScript) return go;
                    auto* panel = go->AddComponent<TestPanel>();
                    panel->type = type;
                    panel->script = &script;
                    auto* close = s.CreateObject("btn_close", go->transform());
                    // Handed over while the object is being built, before the manager calls
                    // OnCreate, which does the wiring.
                    panel->SetCloseButton(close->AddComponent<eng::Button>());
                    return go;
                });
        });
    }

    // Null when the panel was not created or has been destroyed, and also when its object carries
    // no TestPanel.
    TestPanel* Panel(PanelType type) {
        eng::GameObject* go = manager->GetPanel(type);
        return go ? go->GetComponent<TestPanel>() : nullptr;
    }
    // Bottom first, so the last name is the panel on top.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (PanelBase* p : manager->PanelStack)
            names.push_back(p->gameObject()->name());
        return names;
    }
    // Children in sibling order; the last one is drawn in front. This can differ from the stack
    // order, so the two are checked separately.
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (eng::Transform* t : manager->panelRoot->children())
            names.push_back(t->gameObject()->name());
        return names;
    }
    std::vector<std::string> TakeJournal() { return std::exchange(script.journal, {}); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(1.0 / 60);
    }

    // Declared before the scene, so it is destroyed after it: panels hold a pointer to it for as
    // long as they live.
    Script script;
    eng::Scene scene;
    PanelManager* manager = nullptr;
};

TEST_F(PanelManagerTest, ConstructionFillsTheTenPathsAndCreationSetsInstance) {
    EXPECT_EQ(PanelManager::Instance, manager);
    // An assertion that stops the test, because at() below throws on a missing key.
    ASSERT_EQ(manager->PanelPathDic.size(), 10u);
    for (int i = 0; i < kPanelTypeCount; ++i)
        EXPECT_EQ(manager->PanelPathDic.at(i),
                  "Panel/Panel_" + std::string(PanelTypeName(static_cast<PanelType>(i))));
    EXPECT_THAT(manager->PanelStack, IsEmpty());
    EXPECT_THAT(manager->PanelDic, IsEmpty());
}

TEST_F(PanelManagerTest, PushPausesTheTopAndClosingResumesIt) {
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    // The new panel is created before the old top is paused, and entered only after that. The
    // first panel has nothing below it, so no OnPause precedes its OnEnter.
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate", "Game.OnEnter", "Reward.OnCreate",
                                           "Game.OnPause", "Reward.OnEnter"));
    manager->ClosePanel(PanelType::Reward);
    EXPECT_THAT(TakeJournal(), ElementsAre("Reward.OnExit", "Game.OnResume"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game"));
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

TEST_F(PanelManagerTest, ClosingTheMiddleOfThreeClosesEverythingAboveIt) {
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    manager->ShowPanel(PanelType::Notice);
    TakeJournal();
    manager->ClosePanel(PanelType::Reward);
    // Each panel above the target is closed in the ordinary way, which resumes the one beneath it.
    // Reward therefore gets an OnResume just before its own OnExit, and a panel's OnResume must
    // cope with that.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Notice.OnExit", "Reward.OnResume", "Reward.OnExit", "Game.OnResume"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game"));
    // Closed panels stay created, hidden, for re-use.
    EXPECT_EQ(manager->PanelDic.size(), 3u);
    EXPECT_EQ(Panel(PanelType::Notice)->group()->alpha, 0);
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

TEST_F(PanelManagerTest, ClosingTheOnlyPanelResumesNothing) {
    manager->ShowPanel(PanelType::Game);
    TakeJournal();
    manager->ClosePanel(PanelType::Game);
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnExit"));
    EXPECT_THAT(manager->PanelStack, IsEmpty());
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

// Differs from ClosePanel in that the panel uncovered gets no OnResume: Game is on top again but
// was last told to pause.
TEST_F(PanelManagerTest, CloseTopPanelPopsWithoutResuming) {
    manager->CloseTopPanel();  // empty: nothing happens
    EXPECT_THAT(TakeJournal(), IsEmpty());
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    TakeJournal();
    manager->CloseTopPanel();
    EXPECT_THAT(TakeJournal(), ElementsAre("Reward.OnExit"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game"));
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

TEST_F(PanelManagerTest, ShowingAPanelAlreadyInTheStackChangesNothing) {
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    manager->ShowPanel(PanelType::Notice);
    TakeJournal();
    const auto order = DrawOrder();
    // Reward sits in the middle of the stack. The call is refused with a log line and does not
    // raise the panel in the stack or in the draw order.
    manager->ShowPanel(PanelType::Reward);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: 已经显示Panel_Reward面板了"));
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game", "Panel_Reward", "Panel_Notice"));
    EXPECT_EQ(DrawOrder(), order);
}

// Two failures with their own messages: a panel that was never created, and one that exists but is
// not in the stack. Neither runs a hook; the only entry comes from the preload.
TEST_F(PanelManagerTest, CloseFailures) {
    manager->ClosePanel(PanelType::Game);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: 从未实例化过该面板，也没有显示过"));
    manager->PreLoadPanel(PanelType::Game);
    manager->ClosePanel(PanelType::Game);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: Game面板没有显示，关闭失败"));
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate"));
}

TEST_F(PanelManagerTest, PathAndTemplateFailuresCreateNothing) {
    enum class Path { Missing, Empty, NoTemplate };
    struct Case {
        bool preload;
        Path path;
        std::string line;
    };
    // A missing and an empty path give the same message. Showing and preloading word it
    // differently, but share the one for a path that leads to no template.
    const std::string noPath = "error: 加载Game面板错误，没有配置该面板的路径";
    const std::string preloadNoPath = "error: 尚未配置加载路径，预加载失败，面板：Game";
    const std::string badPath = "error: 加载Game面板路径错误，路径 : Panel/Nothing";
    const std::vector<Case> cases = {
        {false, Path::Missing, noPath},     {false, Path::Empty, noPath},
        {false, Path::NoTemplate, badPath}, {true, Path::Missing, preloadNoPath},
        {true, Path::Empty, preloadNoPath}, {true, Path::NoTemplate, badPath},
    };
    // Baselines for the whole table: no case may leave an object behind, and each starts from the
    // full set of paths.
    const auto objects = scene.ObjectCount();
    const auto paths = manager->PanelPathDic;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "preload " << c.preload << " path " << static_cast<int>(c.path));
        // Restores the entry the previous case erased or overwrote; 3 is the key of
        // PanelType::Game.
        manager->PanelPathDic = paths;
        if (c.path == Path::Missing) manager->PanelPathDic.erase(3);
        if (c.path == Path::Empty) manager->PanelPathDic[3] = "";
        if (c.path == Path::NoTemplate) manager->PanelPathDic[3] = "Panel/Nothing";
        if (c.preload)
            manager->PreLoadPanel(PanelType::Game);
        else
            manager->ShowPanel(PanelType::Game);
        EXPECT_THAT(eng::Log::TakeLines(), ElementsAre(c.line));
        EXPECT_THAT(manager->PanelDic, IsEmpty());
        EXPECT_THAT(manager->PanelStack, IsEmpty());
        EXPECT_EQ(scene.ObjectCount(), objects);
    }
}

TEST_F(PanelManagerTest, AnObjectWithoutAPanelScriptStaysRegistered) {
    RegisterPanel(PanelType::Game, /*withScript=*/false);
    // Gives the stack a top panel, to show that the failed show of Game does not pause it.
    manager->ShowPanel(PanelType::Reward);
    manager->ShowPanel(PanelType::Game);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: Panel_Game面板没有挂载panelBase脚本"));
    ASSERT_NE(manager->GetPanel(PanelType::Game), nullptr);
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Reward"));
    EXPECT_THAT(TakeJournal(), ElementsAre("Reward.OnCreate", "Reward.OnEnter"));

    // Counts loads from here: the object stays registered despite the error, so later calls must
    // find it and load nothing.
    const auto loads = eng::Resources::LoadCount();
    manager->ShowPanel(PanelType::Game);  // the registered object, not a new one
    manager->ClosePanel(PanelType::Game);
    // One line from the show and one from the close, with the same text.
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: Panel_Game面板没有挂载panelBase脚本",
                                                   "error: Panel_Game面板没有挂载panelBase脚本"));
    EXPECT_EQ(eng::Resources::LoadCount(), loads);
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(PanelManagerTest, AHookThatEmptiesTheStackUnderTheLoopIsReported) {
    // Notice's exit pops Reward behind the loop's back: the loop runs on to the bottom.
    script.onExit[PanelType::Notice] = [&] { manager->CloseTopPanel(); };
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    manager->ShowPanel(PanelType::Notice);
    TakeJournal();
    manager->ClosePanel(PanelType::Reward);
    // Notice is popped first, and its hook then pops Reward without a resume. The loop resumes
    // Game as the new top, finds that it is not Reward and closes it too, which empties the stack
    // and brings the log line.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Notice.OnExit", "Reward.OnExit", "Game.OnResume", "Game.OnExit"));
    EXPECT_THAT(eng::Log::TakeLines(),
                ElementsAre("error: 这是不可能出现的错误，如果出现了那就是代码的问题了"));
    EXPECT_THAT(manager->PanelStack, IsEmpty());
}

TEST_F(PanelManagerTest, PreloadedPanelIsHiddenAndShowingItLoadsNothingMore) {
    manager->PreLoadPanel(PanelType::Game);
    eng::GameObject* go = manager->GetPanel(PanelType::Game);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), manager->panelRoot);
    auto* group = go->GetComponent<eng::CanvasGroup>();
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    // The button has no group of its own; it is the hidden parent that keeps taps from it.
    EXPECT_FALSE(eng::CatchesTaps(go->transform()->Find("btn_close")->gameObject()));
    EXPECT_THAT(manager->PanelStack, IsEmpty());
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate"));

    const auto loads = eng::Resources::LoadCount();
    const auto objects = scene.ObjectCount();
    // A second preload of an existing panel does nothing: neither the counts nor the journal
    // change.
    manager->PreLoadPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Game);
    EXPECT_EQ(eng::Resources::LoadCount(), loads);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(manager->GetPanel(PanelType::Game), go);
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnEnter"));
    // The base OnEnter found the object's own group; the panel made itself visible.
    EXPECT_EQ(Panel(PanelType::Game)->group(), group);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_TRUE(eng::CatchesTaps(go));
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

// Replaces the Setting template with a bare object that has neither group nor script. Preloading
// must still keep it from catching taps while it waits.
TEST_F(PanelManagerTest, PreloadHidesATemplateThatHasNoCanvasGroup) {
    eng::Resources::Register("Panel/Panel_Setting", [] {
        return std::make_shared<eng::Template>([](eng::Scene& s, eng::Transform* parent) {
            return s.CreateObject("Panel_Setting", parent);
        });
    });
    manager->PreLoadPanel(PanelType::Setting);
    eng::GameObject* go = manager->GetPanel(PanelType::Setting);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(eng::CatchesTaps(go));
}

TEST_F(PanelManagerTest, CloseButtonRunsThePanelsOwnClose) {
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    TakeJournal();
    auto* button =
        manager->GetPanel(PanelType::Reward)->transform()->Find("btn_close")->gameObject();
    // Follows the whole path from the click through the panel's own Close to the manager, which
    // then resumes Game.
    button->GetComponent<eng::Button>()->Click();
    EXPECT_THAT(TakeJournal(), ElementsAre("Reward.Close", "Reward.OnExit", "Game.OnResume"));
}

TEST_F(PanelManagerTest, ReleasePanel) {
    // Three states in turn: never loaded and in use are both refused with a message, and only a
    // created panel outside the stack is released.
    manager->ReleasePanel(PanelType::Game);
    EXPECT_THAT(eng::Log::TakeLines(),
                ElementsAre("error: Game面板没有添加到字典中或者没有加载过"));

    manager->ShowPanel(PanelType::Game);
    manager->ReleasePanel(PanelType::Game);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: Game面板正在被使用"));
    EXPECT_NE(manager->GetPanel(PanelType::Game), nullptr);

    manager->ClosePanel(PanelType::Game);
    const auto objects = scene.ObjectCount();
    manager->ReleasePanel(PanelType::Game);
    // The panel is forgotten at once, but the object count is compared only after a frame has been
    // stepped.
    EXPECT_EQ(manager->GetPanel(PanelType::Game), nullptr);
    Step();
    EXPECT_LT(scene.ObjectCount(), objects);
    // The template was dropped with it: showing again loads and creates afresh.
    const auto loads = eng::Resources::LoadCount();
    TakeJournal();
    manager->ShowPanel(PanelType::Game);
    EXPECT_EQ(eng::Resources::LoadCount(), loads + 1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate", "Game.OnEnter"));
    EXPECT_THAT(eng::Log::TakeLines(), IsEmpty());
}

TEST_F(PanelManagerTest, ClearAllPanelDestroysEverythingWithoutExits) {
    manager->PreLoadPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    manager->ShowPanel(PanelType::Notice);
    TakeJournal();
    // Covers a preloaded panel as well as two shown ones. The stack and the dictionary are empty
    // on return; the objects are checked after the next step.
    manager->ClearAllPanel();
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_THAT(manager->PanelStack, IsEmpty());
    EXPECT_THAT(manager->PanelDic, IsEmpty());
    Step();
    EXPECT_EQ(manager->panelRoot->childCount(), 0);
    EXPECT_EQ(eng::Resources::CachedCount(), 0u);
    // Clearing drops the cached templates but not what was registered, so a panel can be loaded
    // and created afresh.
    manager->ShowPanel(PanelType::Game);
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate", "Game.OnEnter"));
}

// The doubled wait and the time scale of 2 cancel out, so the delay passed in is what elapses in
// real time. Nothing is created before it has run out.
TEST_F(PanelManagerTest, DelayedShowWaitsTwiceTheDelayInGameTime) {
    // Time scale 2: 0.3 waits 0.6 s of game time, 0.3 s of real time, 18 frames at 60.
    manager->ShowPanel(PanelType::Jackpot, 0.3f);
    EXPECT_EQ(manager->GetPanel(PanelType::Jackpot), nullptr);
    int frames = 0;
    // The limit keeps a show that does not fire from hanging the test; the count below then fails.
    while (!manager->GetPanel(PanelType::Jackpot) && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Jackpot"));

    // Already shown when it fires: the usual message.
    manager->ShowPanel(PanelType::Jackpot, 0.3f);
    Step(18);
    EXPECT_THAT(eng::Log::TakeLines(), ElementsAre("error: 已经显示Panel_Jackpot面板了"));
}

TEST_F(PanelManagerTest, ShowFromOnEnterOfANewPanelLeavesTheOuterInFront) {
    script.onEnter[PanelType::Game] = [&] { manager->ShowPanel(PanelType::Reward); };
    manager->ShowPanel(PanelType::Game);
    // Game is paused by the inner show while its own show is still running, so OnPause can arrive
    // before the outer call returns.
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnCreate", "Game.OnEnter", "Reward.OnCreate",
                                           "Game.OnPause", "Reward.OnEnter"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game", "Panel_Reward"));
    // Opposite to the stack, where Reward is on top: a newly created panel is put last among the
    // children only after its OnEnter has returned, and so covers the one its hook showed.
    EXPECT_THAT(DrawOrder(), ElementsAre("Panel_Reward", "Panel_Game"));
}

TEST_F(PanelManagerTest, ShowFromOnEnterOfAnExistingPanelDrawsTheInnerInFront) {
    // Both objects exist beforehand, which makes the difference from the test above: here the
    // outer panel is not moved to the front after its OnEnter.
    manager->PreLoadPanel(PanelType::Game);
    manager->PreLoadPanel(PanelType::Reward);
    script.onEnter[PanelType::Game] = [&] { manager->ShowPanel(PanelType::Reward); };
    TakeJournal();
    manager->ShowPanel(PanelType::Game);
    EXPECT_THAT(TakeJournal(), ElementsAre("Game.OnEnter", "Game.OnPause", "Reward.OnEnter"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game", "Panel_Reward"));
    EXPECT_THAT(DrawOrder(), ElementsAre("Panel_Game", "Panel_Reward"));
}

TEST_F(PanelManagerTest, PanelShownFromOnExitTakesTheResume) {
    script.onExit[PanelType::Reward] = [&] { manager->ShowPanel(PanelType::RateUs); };
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    TakeJournal();
    manager->ClosePanel(PanelType::Reward);
    // Reward is already off the stack when its hook runs, so showing RateUs pauses Game. The close
    // then resumes whatever is on top, which is RateUs, right after its OnEnter, while Game stays
    // paused.
    EXPECT_THAT(TakeJournal(), ElementsAre("Reward.OnExit", "RateUs.OnCreate", "Game.OnPause",
                                           "RateUs.OnEnter", "RateUs.OnResume"));
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game", "Panel_RateUs"));
}

TEST_F(PanelManagerTest, APanelThatDestroysItselfOnExitLeavesNoEntryBehind) {
    // As the loading screen does: its exit shows the HUD and destroys its own object.
    script.onExit[PanelType::Loading] = [&] {
        manager->ShowPanel(PanelType::Game);
        Panel(PanelType::Loading)->gameObject()->Destroy();
    };
    manager->ShowPanel(PanelType::Loading);
    TakeJournal();
    manager->ClosePanel(PanelType::Loading);
    // The stack is empty when the hook shows Game, so nothing is paused, and the close then
    // resumes Game as the new top.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Loading.OnExit", "Game.OnCreate", "Game.OnEnter", "Game.OnResume"));
    // Null as soon as the object is marked destroyed, before a frame has passed; the dictionary
    // entry is checked after the step.
    EXPECT_EQ(manager->GetPanel(PanelType::Loading), nullptr);
    Step();
    EXPECT_EQ(manager->PanelDic.count(static_cast<int32_t>(PanelType::Loading)), 0u);
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game"));
    manager->ReleasePanel(PanelType::Loading);
    EXPECT_THAT(eng::Log::TakeLines(),
                ElementsAre("error: Loading面板没有添加到字典中或者没有加载过"));
}

TEST_F(PanelManagerTest, AShownPanelDestroyedByOthersLeavesTheStack) {
    manager->ShowPanel(PanelType::Game);
    manager->ShowPanel(PanelType::Reward);
    // Destroyed directly, past the manager, which must drop the panel from both the dictionary and
    // the stack.
    manager->GetPanel(PanelType::Reward)->Destroy();
    Step();
    EXPECT_EQ(manager->PanelDic.count(static_cast<int32_t>(PanelType::Reward)), 0u);
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game"));
    // An entry left in the stack would make this show be refused as already shown; instead the
    // panel is created again and goes on top.
    manager->ShowPanel(PanelType::Reward);
    EXPECT_THAT(StackNames(), ElementsAre("Panel_Game", "Panel_Reward"));
}

}  // namespace
