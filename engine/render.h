#pragma once
// What the desktop renderer draws; the headless backend only keeps it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/component.h"
#include "platform/draw_list.h"

namespace eng {

class MeshRenderer : public Component {
  public:
    std::string mesh;  // the model's name ("tile", "die", "pawn", "coin", ...)
    std::shared_ptr<const plat::MeshData> meshData;  // the model itself, from content
    std::vector<std::shared_ptr<Material>> materials;
    // Where something stands in front of this model, it shows through in this colour
    // (alpha 0: hidden like anything else). For what the player must always find.
    plat::Color occludedColor{0, 0, 0, 0};
    // A flat mark lying on something (a contact shadow): unlit, drawn after the solid models
    // and batched with the others of its texture.
    bool decal = false;
    std::shared_ptr<Material> material() const {
        return materials.empty() ? nullptr : materials.front();
    }
    void SetMaterial(std::shared_ptr<Material> m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
};

class Animator : public Component {
  public:
    void SetBool(const std::string& name, bool value) { flags_[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = flags_.find(name);
        return it != flags_.end() && it->second;
    }

  private:
    std::map<std::string, bool> flags_;
};

// A burst of particles; Play restarts it.
class ParticleSystem : public Component {
  public:
    float duration = 1.0f;  // game seconds
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }
    // Game seconds since the last Play.
    float Elapsed() const { return elapsed_; }
    void Update() override;

  private:
    bool playing_ = false;
    int playCount_ = 0;
    float elapsed_ = 0;
};

class Camera : public Component {
  public:
    float fieldOfView = 40;  // vertical, degrees
    float nearClip = 0.1f, farClip = 100;
    Color background{0.25f, 0.55f, 0.85f, 1};
};

class Light : public Component {
  public:
    Vec3 direction{-0.4f, -1.0f, 0.5f};
    Color color = Color::White();
    float intensity = 1;
    float ambient = 0.35f;
};

}  // namespace eng
