#pragma once
// Position, rotation and scale relative to the parent, and the ordered children.
// Rotations are kept exactly as set; world composition normalises copies. UI objects also
// carry a rect size in canvas units, centred on their position.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace eng {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    GameObject* gameObject() const { return gameObject_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++poseVersion_;
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q;
        unitKnown_ = false;
        ++poseVersion_;
    }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 lossyScale() const;

    // Turns about the object's own axes by these angles in degrees.
    void Rotate(Vec3 eulerDegrees);
    void Translate(Vec3 localDelta) { SetLocalPosition(localPosition_ + localDelta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // UI rect size (canvas units); zero for objects that are not widgets.
    const Vec2& size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }

    Transform* parent() const { return parent_; }
    // Keeps the local values (as instantiating under a parent does).
    void SetParent(Transform* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const {
        return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
    }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // Bumped whenever code sets the position or rotation (a rigid body follows such moves).
    uint64_t PoseVersion() const { return poseVersion_; }
    // Written by physics: moves without counting as a move by code.
    void SetPoseFromPhysics(Vec3 worldPos, Quat worldRot);

  private:
    friend class Scene;
    void DetachFromParent();
    // The local rotation normalised, and its inverse as Rotate would normalise it: points are
    // carried through every ancestor each time a world pose is asked for.
    void KnowUnit() const;
    // Turns a point by the kept unit rotation (or its inverse), bit for bit as RotateUnit does.
    Vec3 Turn(const Quat& unit, Vec3 v) const;
    // One level of TransformPoint (to the parent's space), and InverseTransformPoint from the
    // root down to this level.
    Vec3 Up(Vec3 v, bool plainSums) const;
    Vec3 DownFrom(Vec3 world, bool plainSums) const;

    GameObject* gameObject_;
    Vec3 localPosition_;
    Quat localRotation_;
    mutable Quat unit_, inverseUnit_;
    mutable bool unitKnown_ = false;
    mutable bool unitIsIdentity_ = false;
    Vec3 localScale_{1, 1, 1};
    // What InverseTransformPoint multiplies by: the three divisions done once per scale.
    Vec3 inverseScale_{1, 1, 1};
    bool scaleIsOne_ = true;
    // Unturned and unscaled (the units known): most widgets.
    mutable bool plain_ = false;
    Vec2 size_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t poseVersion_ = 0;
};

}  // namespace eng
