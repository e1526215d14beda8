#pragma once
// The running scene: every object, the frame loop, routines, queued platform events and
// message delivery. One scene runs at a time; Scene::Current() reaches it.
//
// A frame (Step):
//   1. time advances: real frame time, game time = real x time scale;
//   2. platform pollers run and queued events are delivered (taps, SDK answers, pause...);
//   3. fixed physics steps run for the game time built up;
//   4. components created since the last frame get Start, in creation order;
//   5. Update of every active component, then routines resume in the order they started;
//   6. objects destroyed during the frame are removed.
// Drawing is the backend's business, after Step.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "platform/services.h"

namespace eng {

class Template;

class Scene {
  public:
    explicit Scene(plat::Services services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();

    const plat::Services& services() const { return services_; }
    plat::Services& services() { return services_; }
    RoutineScheduler& routines() { return routines_; }
    Time::State& time() { return time_; }
    const Time::State& time() const { return time_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds the template's objects under `parent`; their OnCreate and OnEnable run before
    // this returns.
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);

    // While a BuildScope is open, creation hooks wait until the outermost scope closes, so
    // that builders can wire fields before OnCreate runs.
    class BuildScope {
      public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& scene_;
    };

    // One frame; `realDelta` in seconds (the headless backend gives exactly 1/60).
    void Step(double realDelta);
    // Queued for delivery at the next frame's event step.
    void Post(std::function<void()> event);
    // Called every frame at the event step, in the order added (platform services' Poll).
    void AddPoller(std::function<void()> poll);

    // Delivers `method` with `arg` to the components of the first object named `objectName`.
    bool SendMessageTo(std::string_view objectName, std::string_view method,
                       const std::string& arg);
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    bool QuitRequested() const { return quitRequested_; }

    const std::vector<Transform*>& roots() const { return roots_; }
    // By path from the root ("Canvas/panelRoot/Panel_Game/btn_Roll"), hidden objects included.
    GameObject* Find(std::string_view path) const;
    // Every object with this name.
    std::vector<GameObject*> FindAllNamed(std::string_view name) const;
    size_t ObjectCount() const { return objects_.size(); }
    // Moves on whenever an object is created, renamed, moved in the tree or removed: what a
    // search by name found stands while it stays the same.
    uint64_t TreeVersion() const { return treeVersion_; }
    // Every object bearing a Canvas, hidden ones included: a hit test looks only beneath them.
    const std::vector<GameObject*>& canvasObjects() const { return canvasObjects_; }

    // One fixed step of the physics world (the app wires the world it made, which must be the
    // services' world its rigid bodies live in).
    void SetPhysicsStep(std::function<void()> step) { physicsStep_ = std::move(step); }
    void RegisterPhysicsParticipant(Component* c);
    void UnregisterPhysicsParticipant(Component* c);

    // False where nothing will ever draw a frame of this scene (autoplay): looks that only
    // move what is drawn may skip their work. Nothing the rules read may depend on it.
    bool framesDrawn() const { return framesDrawn_; }
    void SetFramesDrawn(bool drawn);

  private:
    friend class GameObject;
    friend class Transform;
    void OnComponentAdded(Component* c);
    void RunCreateHooks(Component* c);
    void RefreshActivation(GameObject* root, bool becameActive);
    void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) const;
    void MarkDestroy(GameObject* go);
    void RemoveDestroyed();
    void RootAdded(Transform* t);
    void RootRemoved(Transform* t);
    void TreeChanged() { ++treeVersion_; }
    void RunPhysics();
    bool PhysicsQuiet() const;
    void RunStarts();
    void RunUpdates();
    bool Updated(const Component* c) const;  // the frame loop calls its Update

    plat::Services services_;
    Time::State time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<GameObject*> canvasObjects_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> updaters_;    // those Updated(), creation order
    std::vector<Component*> pendingCreate_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> physics_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::function<void()>> events_;
    std::vector<std::function<void()>> eventsScratch_;
    std::vector<std::function<void()>> pollers_;
    std::function<void()> physicsStep_;
    std::vector<Component*> scratch_;
    std::vector<GameObject*> scratchObjects_;
    uint64_t treeVersion_ = 0;
    int buildDepth_ = 0;
    bool quitRequested_ = false;
    bool framesDrawn_ = true;
    bool startsWaiting_ = false;  // pendingStart_ may hold one that can start now
    Scene* previous_ = nullptr;
};

}  // namespace eng
