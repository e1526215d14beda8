/*
 * Drives the object tree through its life: creation hooks, the ordered frame in Step, and removal
 * at the frame's end. Objects own their components and the scene's lists hold plain pointers to
 * them, so destruction is only marked during the frame, and RemoveDestroyed purges those lists
 * before the memory goes. Hooks may create, hide or destroy objects, which is why many loops walk
 * copies or indices and test the flags again before a call. Scenes nest: a new one becomes current
 * and gives the place back when it ends.
 */
#include "engine/scene.h"

#include <algorithm>
#include <typeinfo>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace eng {
namespace {
Scene* g_current = nullptr;
// A stalled frame must not make physics catch up for ever.
constexpr int kMaxPhysicsStepsPerFrame = 30;
}  // namespace

Scene::Scene(plat::Services services) : services_(services), previous_(g_current) {
    g_current = this;
    Time::Bind(&time_);
}

Scene::~Scene() {
    // Coroutine frames go first, so that destructors of their locals run while the objects they
    // may point to still exist.
    routines_.Clear();
    // Tear down without hooks: the app has already had OnAppQuit.
    for (auto& o : objects_) {
        o->found_.clear();
        o->components_.clear();
        o->found_.clear();
    }
    objects_.clear();
    if (g_current == this) {
        g_current = previous_;
        Time::Bind(previous_ ? &previous_->time_ : nullptr);
    }
}

Scene* Scene::Current() {
    return g_current;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    TreeChanged();
    objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
    } else {
        roots_.push_back(&go->transform_);
    }
    return go;
}

GameObject* Scene::Instantiate(const Template& tmpl, Transform* parent) {
    if (!tmpl.build) return nullptr;
    BuildScope scope(*this);
    return tmpl.build(*this, parent);
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) {
    ++scene_.buildDepth_;
}

Scene::BuildScope::~BuildScope() {
    // An inner scope closing takes the depth from 2 to 1, say, and leaves its components to the
    // outermost one.
    if (--scene_.buildDepth_ > 0) return;
    // All creation hooks first, then enables, in creation order.
    std::vector<Component*> created;
    // Taken out of the member first: the depth is already 0, so components that a hook adds run
    // their own hooks at once, and a scope that a hook opens fills a fresh list.
    created.swap(scene_.pendingCreate_);
    scene_.startsWaiting_ = true;
    for (Component* c : created) {
        if (c->created_) continue;
        c->created_ = true;
        c->OnCreate();
    }
    for (Component* c : created) {
        GameObject* go = c->gameObject();
        // An OnCreate may have activated, hidden or destroyed the object, so its state is read
        // again; enabled_ keeps OnEnable from running a second time.
        if (!c->enabled_ && !go->destroyPending() && go->activeInHierarchy()) {
            c->enabled_ = true;
            c->OnEnable();
        }
    }
}

void Scene::OnComponentAdded(Component* c) {
    components_.push_back(c);
    // Canvas is final: its exact type is the cheap test.
    if (typeid(*c) == typeid(Canvas)) canvasObjects_.push_back(c->gameObject());
    if (Updated(c)) updaters_.push_back(c);
    pendingStart_.push_back(c);
    startsWaiting_ = true;
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(c);
        return;
    }
    RunCreateHooks(c);
}

void Scene::RunCreateHooks(Component* c) {
    c->created_ = true;
    startsWaiting_ = true;
    c->OnCreate();
    GameObject* go = c->gameObject();
    if (!c->enabled_ && !go->destroyPending() && go->activeInHierarchy()) {
        c->enabled_ = true;
        c->OnEnable();
    }
}

void Scene::CollectSubtree(GameObject* root, std::vector<GameObject*>& out) const {
    out.push_back(root);
    for (Transform* child : root->transform()->children())
        CollectSubtree(child->gameObject(), out);
}

// Expects the active flag to be changed already, since both branches ask activeInHierarchy for the
// new state.
void Scene::RefreshActivation(GameObject* root, bool becameActive) {
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    if (becameActive) {
        startsWaiting_ = true;
        // Parents first; a hook may change the tree, so each object is checked when reached.
        for (GameObject* go : objects) {
            if (go->destroyPending_ || !go->activeInHierarchy()) continue;
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component* c = go->components_[i].get();
                // A component still inside an open build scope gets its OnEnable when that scope
                // closes, after OnCreate.
                if (c->enabled_ || !c->created_) continue;
                c->enabled_ = true;
                c->OnEnable();
            }
        }
    } else {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            GameObject* go = *it;
            if (go->activeInHierarchy()) continue;
            for (size_t i = go->components_.size(); i-- > 0;) {
                Component* c = go->components_[i].get();
                if (!c->enabled_) continue;
                c->enabled_ = false;
                c->OnDisable();
                // After OnDisable, so that a routine started by that hook is stopped too.
                routines_.StopAll(c);
            }
        }
    }
}

// Marks the whole subtree at once, so code that tests the flag passes over it for the rest of the
// frame, but queues only its top.
void Scene::MarkDestroy(GameObject* go) {
    if (go->destroyPending_) return;
    std::vector<GameObject*> objects;
    CollectSubtree(go, objects);
    for (GameObject* o : objects)
        o->destroyPending_ = true;
    destroyQueue_.push_back(go);
}

void Scene::RemoveDestroyed() {
    // Hooks may destroy more objects; those are handled in the next round of the loop.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> dying;
        for (GameObject* root : queue) {
            if (root->removing_) continue;  // inside another root destroyed this round
            size_t first = dying.size();
            CollectSubtree(root, dying);
            for (size_t i = first; i < dying.size(); ++i)
                dying[i]->removing_ = true;
        }
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            for (size_t i = (*it)->components_.size(); i-- > 0;) {
                Component* c = (*it)->components_[i].get();
                if (c->enabled_) {
                    c->enabled_ = false;
                    c->OnDisable();
                }
                routines_.StopAll(c);
            }
        }
        for (auto it = dying.rbegin(); it != dying.rend(); ++it)
            for (size_t i = (*it)->components_.size(); i-- > 0;) {
                Component* c = (*it)->components_[i].get();
                c->OnDestroy();
                routines_.StopAll(c);
            }
        for (GameObject* root : queue)
            if (root->removing_ &&
                !(root->transform_.parent() && root->transform_.parent()->gameObject()->removing_))
                root->transform_.DetachFromParent();
        // This test reads through the component to its object, so the component lists must be
        // purged before objects_ frees both in the last line.
        auto gone = [](Component* c) { return c->gameObject()->removing_; };
        std::erase_if(components_, gone);
        std::erase_if(updaters_, gone);
        std::erase_if(pendingStart_, gone);
        std::erase_if(pendingCreate_, gone);
        std::erase_if(physics_, gone);
        std::erase_if(canvasObjects_, [](GameObject* o) { return o->removing_; });
        std::erase_if(objects_, [](const auto& o) { return o->removing_; });
    }
}

void Scene::RootAdded(Transform* t) {
    TreeChanged();
    roots_.push_back(t);
}
void Scene::RootRemoved(Transform* t) {
    TreeChanged();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end());
}

void Scene::Post(std::function<void()> event) {
    events_.push_back(std::move(event));
}
void Scene::AddPoller(std::function<void()> poll) {
    pollers_.push_back(std::move(poll));
}

void Scene::RegisterPhysicsParticipant(Component* c) {
    if (std::find(physics_.begin(), physics_.end(), c) == physics_.end()) physics_.push_back(c);
}
void Scene::UnregisterPhysicsParticipant(Component* c) {
    physics_.erase(std::remove(physics_.begin(), physics_.end(), c), physics_.end());
}

bool Scene::PhysicsQuiet() const {
    // With no participants the answer is no, so physicsStep_ still runs for a world nobody
    // registered with.
    if (physics_.empty()) return false;
    for (const Component* c : physics_)
        if (!c->PhysicsQuiet()) return false;
    return true;
}

void Scene::RunPhysics() {
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    bool quiet = false, stepped = false;
    // The 1e-9 lets a step run when rounding leaves the total a hair short. With a step of 0.02
    // and 0.05 built up, two steps run and 0.01 stays for the next frame.
    while (time_.fixedAccumulator + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
        time_.fixedAccumulator -= step;
        ++steps;
        // Quiet or unwired steps still use up their time, so none piles up to be caught up later.
        if (!physicsStep_) continue;
        // A step that changes nothing leaves the next one as quiet: asked once a frame.
        if (steps == 1) quiet = PhysicsQuiet();
        if (quiet) continue;
        stepped = true;
        for (size_t i = 0; i < physics_.size(); ++i)
            physics_[i]->OnBeforePhysicsStep();
        physicsStep_();
        for (size_t i = 0; i < physics_.size(); ++i)
            physics_[i]->OnAfterPhysicsStep();
    }
    // Time beyond the cap is dropped. With a step of 0.02, a stall of 1 s owes 50 steps; 30 run
    // and the other 0.4 s are lost.
    if (steps == kMaxPhysicsStepsPerFrame) time_.fixedAccumulator = 0;
    if (!stepped) return;
    for (size_t i = 0; i < physics_.size(); ++i)
        physics_[i]->OnPhysicsStepsDone();
}

void Scene::RunStarts() {
    // Those left waiting last time wait on until something is created or comes active.
    if (pendingStart_.empty() || !startsWaiting_) return;
    // Lowered before the loop, so that a Start which creates or activates something raises it
    // again for the next frame.
    startsWaiting_ = false;
    scratch_.assign(pendingStart_.begin(), pendingStart_.end());
    pendingStart_.clear();
    for (Component* c : scratch_) {
        GameObject* go = c->gameObject();
        if (go->destroyPending_) continue;
        if (!c->created_ || !go->activeInHierarchy()) {
            pendingStart_.push_back(c);  // starts on the first frame it is active
            continue;
        }
        if (c->started_) continue;
        c->started_ = true;
        c->Start();
    }
}

bool Scene::Updated(const Component* c) const {
    return c->updates_ && (framesDrawn_ || !c->updateOnlyDraws_);
}

void Scene::SetFramesDrawn(bool drawn) {
    framesDrawn_ = drawn;
    updaters_.clear();
    for (Component* c : components_)
        if (Updated(c)) updaters_.push_back(c);
}

void Scene::RunUpdates() {
    scratch_.assign(updaters_.begin(), updaters_.end());
    for (Component* c : scratch_) {
        if (!c->started_ || !c->enabled_ || c->gameObject()->destroyPending_) continue;
        c->Update();
    }
}

void Scene::Step(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime = static_cast<float>(realDelta);
    time_.deltaTime = static_cast<float>(realDelta * time_.timeScale);
    time_.time += time_.deltaTime;
    time_.realtime += realDelta;
    ++time_.frameCount;
    // Set before pollers and events run, so a routine started by an event or an Update carries
    // this frame's number and the scheduler's step below passes over it.
    routines_.BeginFrame(time_.frameCount);

    for (auto& poll : pollers_)
        poll();
    eventsScratch_.clear();
    // Swapped out, so an event posted during delivery lands in events_ and waits for the next
    // frame instead of extending this loop.
    eventsScratch_.swap(events_);
    for (auto& e : eventsScratch_)
        e();
    eventsScratch_.clear();

    RunPhysics();
    RunStarts();
    RunUpdates();
    routines_.Step(time_.frameCount, time_.deltaTime, realDelta);
    RemoveDestroyed();
}

bool Scene::SendMessageTo(std::string_view objectName, std::string_view method,
                          const std::string& arg) {
    for (auto& o : objects_) {
        // The search goes on to the next object of that name when none of this one's components
        // takes the message.
        if (o->name() != objectName || o->destroyPending_) continue;
        bool handled = false;
        // The call stands left of the ||, so every component gets the message even after one has
        // handled it.
        for (size_t i = 0; i < o->components_.size(); ++i)
            handled = o->components_[i]->ReceiveMessage(method, arg) || handled;
        if (handled) return true;
    }
    Log::Warning("message " + std::string(method) + " has no receiver named " +
                 std::string(objectName));
    return false;
}

// Reaches hidden and disabled components too; those not yet created or marked for destruction are
// left out.
void Scene::BroadcastPause(bool paused) {
    scratch_.assign(components_.begin(), components_.end());
    for (Component* c : scratch_)
        if (c->created_ && !c->gameObject()->destroyPending_) c->OnAppPause(paused);
}

void Scene::BroadcastQuit() {
    quitRequested_ = true;
    scratch_.assign(components_.begin(), components_.end());
    for (Component* c : scratch_)
        if (c->created_ && !c->gameObject()->destroyPending_) c->OnAppQuit();
}

// Splits at the first slash: "Canvas/panelRoot/btn_Roll" looks for a root named Canvas and hands
// it "panelRoot/btn_Roll". When several roots share the name, each is tried until one has the
// rest. A root marked for destruction still counts here, unlike in FindAllNamed.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* r : roots_) {
        if (r->gameObject()->name() != head) continue;
        if (slash == std::string_view::npos) return r->gameObject();
        if (Transform* t = r->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllNamed(std::string_view name) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->name() == name && !o->destroyPending_) out.push_back(o.get());
    return out;
}

}  // namespace eng
