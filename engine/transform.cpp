/*
 * Carries points, rotations and scales between an object's local space and the world by walking
 * the parent chain, and keeps the tree of parents and children in order. Rotation normalisation
 * and scale inverses are cached, because world poses are recomputed on every request and not
 * stored. Changes to the tree are reported to the scene, which holds the list of parentless
 * transforms.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"

namespace eng {

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Fills the cache lazily. Whatever writes localRotation_ must clear unitKnown_, or points would go
// on turning by the old rotation.
void Transform::KnowUnit() const {
    if (unitKnown_) return;
    unit_ = localRotation_.Normalized();
    inverseUnit_ = unit_.Conjugate().Normalized();
    unitIsIdentity_ = unit_.x == 0 && unit_.y == 0 && unit_.z == 0 && unit_.w == 1;
    plain_ = unitIsIdentity_ && scaleIsOne_;
    unitKnown_ = true;
}

Vec3 Transform::Turn(const Quat& unit, Vec3 v) const {
    // Most widgets never turn. Through the identity every cross product is a signed zero, and
    // for a finite point the sum comes out as the point plus +0 (a zero loses its sign).
    if (unitIsIdentity_ && Finite(v)) return v + Vec3{};
    return unit.RotateUnit(v);
}

// With `plainSums`, an unturned, unscaled level only adds, which is exact for a finite point:
// the caller checks the end result, since no level turns a point that is not finite into one
// that is.
Vec3 Transform::Up(Vec3 v, bool plainSums) const {
    KnowUnit();
    if (plainSums && plain_) return v + Vec3{} + localPosition_;
    return Turn(unit_, v.Scale(localScale_)) + localPosition_;
}

// Recurses to the root first, then undoes one level at a time on the way back: subtract position,
// unturn, unscale, the reverse of Up. With position x 10, scale 2 and no turn, Up takes 3 to 16,
// and this takes 16 to 6 and then 3.
Vec3 Transform::DownFrom(Vec3 world, bool plainSums) const {
    Vec3 p = (parent_ ? parent_->DownFrom(world, plainSums) : world) - localPosition_;
    KnowUnit();
    if (plainSums && plain_) return p + Vec3{};
    return Turn(inverseUnit_, p).Scale(inverseScale_);
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    // A zero scale has no inverse; using 0 flattens that axis instead of producing infinities.
    auto inv = [](float f) { return f == 0 ? 0.0f : 1.0f / f; };
    inverseScale_ = {inv(s.x), inv(s.y), inv(s.z)};
    scaleIsOne_ = s == Vec3{1, 1, 1};
    // Refreshed here because KnowUnit returns early while the rotation is still known. If it is
    // not known, KnowUnit recomputes this before it is read.
    plain_ = unitIsIdentity_ && scaleIsOne_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->Up(p, true);
    // The quick pass is trusted if its result is finite; otherwise the whole chain is walked again
    // from the untouched input with the full arithmetic.
    if (Finite(p)) return p;
    for (const Transform* t = this; t; t = t->parent_)
        local = t->Up(local, false);
    return local;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 p = DownFrom(world, true);
    return Finite(p) ? p : DownFrom(world, false);
}

Vec3 Transform::position() const {
    // The local position is a point in the parent's space, so the parent carries it, not this
    // transform.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation().Normalized() * localRotation_;
}

void Transform::SetRotation(Quat world) {
    if (!parent_) {
        SetLocalRotation(world);
        return;
    }
    // Solves rotation() for the local part: the conjugate of a unit quaternion is its inverse, so
    // it cancels the parent's turn.
    SetLocalRotation(parent_->rotation().Normalized().Conjugate() * world);
}

// Multiplies scales axis by axis up the chain and ignores any rotation between levels.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = s.Scale(p->localScale_);
    return s;
}

void Transform::Rotate(Vec3 e) {
    SetLocalRotation(localRotation_ * Quat::Euler(e.x, e.y, e.z));
}

// Writes the fields directly, because the setters would bump poseVersion_ and the move would count
// as one made by code. The cached unit rotation must therefore be dropped by hand.
void Transform::SetPoseFromPhysics(Vec3 worldPos, Quat worldRot) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? parent_->rotation().Normalized().Conjugate() * worldRot : worldRot;
    unitKnown_ = false;
}

// Leaves the transform in neither a child list nor the root list; SetParent adds it to one
// straight afterwards.
void Transform::DetachFromParent() {
    if (parent_) {
        gameObject_->scene().TreeChanged();
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    } else {
        gameObject_->scene().RootRemoved(this);
    }
}

void Transform::SetParent(Transform* parent) {
    // IsChildOf also counts the object itself. Refusing a descendant as parent prevents a loop, on
    // which every walk up the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // Must be read before detaching, since the answer can depend on the old ancestors.
    bool wasActive = gameObject_->activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        gameObject_->scene().TreeChanged();
        parent_->children_.push_back(this);
    } else {
        gameObject_->scene().RootAdded(this);
    }
    bool nowActive = gameObject_->activeInHierarchy();
    if (wasActive != nowActive) gameObject_->scene().RefreshActivation(gameObject_, nowActive);
}

// Position among the siblings, or among the scene's roots when there is no parent; -1 if it is not
// listed.
int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject_->scene().roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) {
        Scene& s = gameObject_->scene();
        s.RootRemoved(this);
        s.RootAdded(this);
        return;
    }
    gameObject_->scene().TreeChanged();
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Moves this one to the end and keeps the others in order: rotating A in A, B, C gives B, C,
    // A.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// Each path part is matched against direct children only, and the first match is taken without
// backtracking. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

}  // namespace eng
