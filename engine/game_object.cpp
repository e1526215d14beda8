/*
 * Holds an object's name, active flag and components, and passes renames, activation changes,
 * destroy requests and new components on to the owning scene. An object is active in the hierarchy
 * just when it and all its ancestors have their own flag set.
 */
#include "engine/game_object.h"

#include "engine/component.h"
#include "engine/scene.h"

namespace eng {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
    name_ = std::move(n);
    scene_->TreeChanged();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before and after the write: under an inactive parent both are false, so the flag
    // changes but the scene isn't told.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) scene_->RefreshActivation(this, nowActive);
}

void GameObject::Destroy() {
    scene_->MarkDestroy(this);
}

void GameObject::SetUpdates(Component* c, bool updates, bool onlyDraws) {
    c->updates_ = updates;
    c->updateOnlyDraws_ = onlyDraws;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // A remembered null may be the type just added. Clearing before the scene is told makes
    // lookups from there search afresh.
    found_.clear();
    scene_->OnComponentAdded(c);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* p = transform_.parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace eng
