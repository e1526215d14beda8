/*
 * Turns a PanelType into a live panel object and moves it on and off a stack of shown panels. A
 * show takes the object already made, or instantiates the template at the type's path, pauses the
 * old top, pushes the panel's script and enters it. A close pops from the back, exiting each panel
 * and resuming the one beneath, until the asked panel is out. PanelDic and scripts_ share the
 * enum's integer as key and drop their entries together, so a later show builds the panel afresh.
 */
#include "panels/panel_manager.h"

#include <algorithm>
#include <memory>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "panels/panel_base.h"

PanelManager* PanelManager::Instance = nullptr;

namespace {
int32_t Key(PanelType panel) {
    return static_cast<int32_t>(panel);
}
std::string TypeName(PanelType panel) {
    return std::string(PanelTypeName(panel));
}
PanelBase* ScriptOf(const eng::GameObject* go) {
    return go->GetComponentInChildren<PanelBase>(true);
}
void LogNoScript(const eng::GameObject* go) {
    eng::Log::Error(go->name() + "面板没有挂载panelBase脚本");
}
}  // namespace

PanelManager::PanelManager() {
    for (const PanelRow& row : kPanelRows)
        PanelPathDic[Key(row.type)] = std::string(row.path);
}

PanelManager::~PanelManager() {
    if (Instance == this) Instance = nullptr;
}

void PanelManager::OnCreate() {
    Instance = this;
}

// Null means not created or already being destroyed; in the second case both entries go, so the
// caller can create the panel again.
eng::GameObject* PanelManager::Lookup(int32_t key) {
    auto it = PanelDic.find(key);
    if (it == PanelDic.end()) return nullptr;
    // An object on its way out (the loading panel destroys itself) counts as gone already.
    if (it->second->destroyPending()) {
        PanelDic.erase(it);
        scripts_.erase(key);
        return nullptr;
    }
    return it->second;
}

void PanelManager::Forget(PanelBase* panel) {
    std::erase(PanelStack, panel);
    eng::GameObject* go = panel->gameObject();
    for (auto it = PanelDic.begin(); it != PanelDic.end();) {
        auto script = scripts_.find(it->first);
        // The script may sit on a child of the created object, so its own gameObject() need not be
        // the one stored; the recorded script catches that case.
        bool mine = it->second == go || (script != scripts_.end() && script->second == panel);
        if (mine) {
            scripts_.erase(it->first);
            it = PanelDic.erase(it);
        } else {
            ++it;
        }
    }
}

bool PanelManager::InStack(const PanelBase* panel) const {
    return std::find(PanelStack.begin(), PanelStack.end(), panel) != PanelStack.end();
}

eng::GameObject* PanelManager::CreateFromTemplate(PanelType panel, const std::string& path) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    eng::GameObject* go = tmpl ? scene().Instantiate(*tmpl, panelRoot) : nullptr;
    if (!go) {
        eng::Log::Error("加载" + TypeName(panel) + "面板路径错误，路径 : " + path);
        return nullptr;
    }
    // An object without a script stays in PanelDic, so later shows log the error instead of
    // instantiating another copy.
    PanelDic[Key(panel)] = go;
    if (PanelBase* script = ScriptOf(go)) scripts_[Key(panel)] = script;
    return go;
}

// Creates the object without pushing or entering it; the later ShowPanel finds it in PanelDic and
// takes the branch for existing panels.
void PanelManager::PreLoadPanel(PanelType panel) {
    if (Lookup(Key(panel))) return;
    auto path = PanelPathDic.find(Key(panel));
    if (path == PanelPathDic.end() || path->second.empty()) {
        eng::Log::Error("尚未配置加载路径，预加载失败，面板：" + TypeName(panel));
        return;
    }
    eng::GameObject* go = CreateFromTemplate(panel, path->second);
    if (!go) return;
    // Hidden until shown: a template without a group gets one, so it cannot show or catch taps.
    auto* group = go->GetComponent<eng::CanvasGroup>();
    if (!group) group = go->AddComponent<eng::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
}

void PanelManager::ShowPanel(PanelType panel) {
    if (eng::GameObject* go = Lookup(Key(panel))) {
        PanelBase* script = ScriptOf(go);
        if (!script) {
            LogNoScript(go);
            return;
        }
        // A panel is on the stack once at most. Refusing here, before OnPause, leaves the current
        // top running.
        if (InStack(script)) {
            eng::Log::Error("已经显示" + go->name() + "面板了");
            return;
        }
        if (!PanelStack.empty()) PanelStack.back()->OnPause();
        PanelStack.push_back(script);
        // An existing panel comes to the front before it enters.
        script->transform()->SetAsLastSibling();
        script->OnEnter();
        return;
    }

    auto path = PanelPathDic.find(Key(panel));
    if (path == PanelPathDic.end() || path->second.empty()) {
        eng::Log::Error("加载" + TypeName(panel) + "面板错误，没有配置该面板的路径");
        return;
    }
    eng::GameObject* go = CreateFromTemplate(panel, path->second);
    if (!go) return;
    PanelBase* script = ScriptOf(go);
    if (!script) {
        LogNoScript(go);
        return;
    }
    if (!PanelStack.empty()) PanelStack.back()->OnPause();
    // Pushed before OnEnter because a panel may close itself there, as Panel_Reward does for a
    // Null reward, and ClosePanel refuses a panel that is not on the stack.
    PanelStack.push_back(script);
    // A new panel enters first and comes to the front afterwards, in front of anything its
    // OnEnter showed.
    script->OnEnter();
    script->transform()->SetAsLastSibling();
}

void PanelManager::ShowPanel(PanelType panel, float delayTime) {
    StartRoutine(DelayedShow(panel, 2.0 * static_cast<double>(delayTime)));
}

eng::Routine PanelManager::DelayedShow(PanelType panel, double seconds) {
    co_await eng::WaitSeconds(seconds);
    ShowPanel(panel);
}

// Closes the panels above the target too. With Game, Reward, Notice on the stack, closing Reward
// exits Notice, resumes Reward, exits Reward and resumes Game.
void PanelManager::ClosePanel(PanelType panel) {
    eng::GameObject* go = Lookup(Key(panel));
    if (!go) {
        eng::Log::Error("从未实例化过该面板，也没有显示过");
        return;
    }
    PanelBase* target = ScriptOf(go);
    if (!target) {
        LogNoScript(go);
        return;
    }
    if (!InStack(target)) {
        eng::Log::Error(TypeName(panel) + "面板没有显示，关闭失败");
        return;
    }
    // The hooks run inside the loop: a panel shown from OnExit is the next top.
    while (!PanelStack.empty()) {
        PanelBase* top = PanelStack.back();
        // Popped before OnExit so that a panel shown there takes the freed place: Panel_Loading
        // shows Game from its OnExit, and Game gets OnEnter and then OnResume.
        PanelStack.pop_back();
        top->OnExit();
        if (!PanelStack.empty()) PanelStack.back()->OnResume();
        if (top == target) return;
        if (PanelStack.empty())
            eng::Log::Error("这是不可能出现的错误，如果出现了那就是代码的问题了");
    }
}

void PanelManager::CloseTopPanel() {
    if (PanelStack.empty()) return;
    PanelBase* top = PanelStack.back();
    PanelStack.pop_back();
    top->OnExit();
}

// Drops the panels without running OnExit or OnResume.
void PanelManager::ClearAllPanel() {
    for (auto& [key, go] : PanelDic)
        go->Destroy();
    PanelStack.clear();
    PanelDic.clear();
    scripts_.clear();
    eng::Resources::UnloadUnusedAssets();
}

void PanelManager::ReleasePanel(PanelType panel) {
    eng::GameObject* go = Lookup(Key(panel));
    if (!go) {
        eng::Log::Error(TypeName(panel) + "面板没有添加到字典中或者没有加载过");
        return;
    }
    PanelBase* script = ScriptOf(go);
    // The stack holds bare pointers, so a shown panel must be closed before its object is
    // destroyed.
    if (script && InStack(script)) {
        eng::Log::Error(TypeName(panel) + "面板正在被使用");
        return;
    }
    go->Destroy();
    PanelDic.erase(Key(panel));
    scripts_.erase(Key(panel));
    eng::Resources::UnloadUnusedAssets();
}

eng::GameObject* PanelManager::GetPanel(PanelType panel) {
    return Lookup(Key(panel));
}
