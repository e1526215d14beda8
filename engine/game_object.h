#pragma once
// A scene object: a name, an active flag, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/transform.h"

namespace eng {

class Component;
class Scene;

class GameObject {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Takes effect at once: OnEnable / OnDisable run inside this call.
    void SetActive(bool active);
    // Destroyed at the end of the frame; until then it is still in the tree.
    void Destroy();
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // The frame loop calls Update only on components whose class overrides it.
        SetUpdates(raw, !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                   T::kUpdateOnlyDraws);
        Attach(std::move(owned));
        return raw;
    }
    // The first component that is a T. Answers are remembered per type (an object's
    // components only ever grow), so asking again costs a short scan and no casts.
    template <class T>
    T* GetComponent() const {
        const void* tag = &kTypeTag<T>;
        for (const Found& f : found_)
            if (f.tag == tag) return static_cast<T*>(f.component);
        T* hit = nullptr;
        for (const auto& c : components_)
            if ((hit = dynamic_cast<T*>(c.get()))) break;
        found_.push_back({tag, hit});
        return hit;
    }
    // Depth first: this object, then its children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "Canvas/Panel_Game/btn_Roll" style path from the scene root.
    std::string Path() const;

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    static void SetUpdates(Component* c, bool updates, bool onlyDraws);

    template <class T>
    static constexpr char kTypeTag = 0;  // one address per type
    struct Found {
        const void* tag;
        void* component;  // a T*, or null
    };

    Scene* scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Found> found_;  // GetComponent's answers; cleared when one is added
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool removing_ = false;  // being removed at the end of this frame
};

}  // namespace eng
