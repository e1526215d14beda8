#pragma once
// The base of every scene component. Lifecycle (see docs/engine.md):
//   OnCreate once when the component is created (after the whole template is built, when it
//   comes from a template); OnEnable / OnDisable when its object becomes active / inactive in
//   the hierarchy; Start once, at the start-up step of the first frame it is active; Update
//   every frame while active; OnAppPause(bool) and OnAppQuit; OnDestroy at the end of the
//   frame in which its object was destroyed.
#include <string>
#include <string_view>

#include "engine/routine.h"

namespace eng {

class GameObject;
class Transform;
class Scene;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Scene& scene() const;

    template <class T>
    T* GetComponent() const;

    // Routines owned by this component; they end when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}
    virtual void OnDestroy() {}
    // A message sent to this object by name (the deep-link plug-in's delivery). True if handled.
    virtual bool ReceiveMessage(std::string_view /*method*/, const std::string& /*arg*/) {
        return false;
    }
    // A class whose Update only changes what is drawn says so with `static constexpr bool
    // kUpdateOnlyDraws = true;`: where no frame is drawn the frame loop does not call it.
    static constexpr bool kUpdateOnlyDraws = false;

    // Called around every fixed physics step for components registered with the scene.
    virtual void OnBeforePhysicsStep() {}
    virtual void OnAfterPhysicsStep() {}
    // Once after the last of a frame's fixed steps, when any of them stepped the world.
    virtual void OnPhysicsStepsDone() {}
    // True when neither hook would do anything and the scene's physics world is idle: then
    // a frame's fixed steps change nothing, and the scene only counts them.
    virtual bool PhysicsQuiet() const { return false; }

    bool Created() const { return created_; }
    bool Started() const { return started_; }
    bool EnabledInScene() const { return enabled_; }

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool enabled_ = false;
    bool updates_ = true;  // its class overrides Update
    bool updateOnlyDraws_ = false;
};

}  // namespace eng

#include "engine/game_object.h"

namespace eng {
// Inline: every look and rule asks for these each frame.
inline Transform* Component::transform() const {
    return gameObject_->transform();
}
inline Scene& Component::scene() const {
    return gameObject_->scene();
}
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace eng
