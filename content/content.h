#pragma once
// Everything a level editor would hold: resources registered by path, and the main scene.
#include <string>

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace content {

// The folder of generated art and sounds (the build's res/ unless PAWNROLL_RES is set).
std::string ResourceDir();
// Registers every resource loader: tuning table, templates, sprites, atlases, clips.
void RegisterAll(const std::string& resDir);
// Builds the game's main scene (content/main_scene.cpp) in one build scope, so that every field
// is wired before the creation hooks run; they have run when this returns. Answers none when
// start-up was refused (the tuning table did not load).
eng::GameObject* BuildMainScene(eng::Scene& scene);

}  // namespace content
