#include <memory>
#include <string>

#include "content/art_resources.h"
#include "content/config_file.h"
#include "content/core_resources.h"
#include "engine/assets.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "fx/prop_make_way.h"
#include "fx/special_props.h"

namespace content {
namespace {

// Each prop gets its own copy of the catalogue's material, so that changing one prop's look
// cannot reach anything else; plain colour when the art is not registered (tests).
std::shared_ptr<eng::Material> OwnMaterial(const char* path, eng::Color tint) {
    auto m = std::make_shared<eng::Material>();
    if (auto art = eng::Resources::Load<eng::Material>(path)) *m = *art;
    m->name = path;
    m->color = tint;
    return m;
}

// A prop: the object that is moved onto a tile, with child 0 "coin", the part that shows the
// coin picture and bobs.
// Sized to leave the pawn room on the tiles around it.
eng::Template::Builder PropBuilder(const char* name, const char* mesh, const char* material,
                                   eng::Color tint, float size, bool lean) {
    return [=](eng::Scene& scene, eng::Transform* parent) {
        eng::GameObject* prop = scene.CreateObject(name, parent);
        eng::GameObject* coin = scene.CreateObject("coin", prop->transform());
        coin->transform()->SetLocalPosition({0, 0.5f, 0});
        coin->transform()->SetLocalScale({size, size, size});
        auto* renderer = coin->AddComponent<eng::MeshRenderer>();
        SetModel(*renderer, mesh);
        renderer->SetMaterial(OwnMaterial(material, tint));
        // Coins lean back a little, their faces to the light and the player.
        if (lean) coin->transform()->SetLocalRotation(eng::Quat::Euler(24, 0, 0));
        // After the coin, so that the coin keeps the first renderer; it stays on the tile while
        // the coin bobs.
        eng::GameObject* shadow = scene.CreateObject("shadow", prop->transform());
        shadow->transform()->SetLocalPosition({0, 0.003f, 0});
        shadow->transform()->SetLocalScale({0.7f * size, 1, 0.7f * size});
        auto* shade = shadow->AddComponent<eng::MeshRenderer>();
        SetModel(*shade, "shadow");
        shade->decal = true;
        auto shadeMaterial = OwnMaterial("Materials/Shadow", eng::Color::White());
        if (!shadeMaterial->mainTexture) shadeMaterial->color = {0, 0, 0, 0.25f};
        shade->SetMaterial(shadeMaterial);
        prop->AddComponent<SpecialProps>();
        prop->AddComponent<PropMakeWay>();
        return prop;
    };
}

void RegisterTemplate(const std::string& path, eng::Template::Builder builder) {
    eng::Resources::Register(path, [builder] { return std::make_shared<eng::Template>(builder); });
}

}  // namespace

void RegisterCore() {
    UseConfig(nullptr);
    RegisterTemplate("SpecialBrick/GoldBrick", PropBuilder("GoldBrick", "coin", "Materials/Coin",
                                                           eng::Color::White(), 0.8f, true));
    RegisterTemplate(
        "SpecialBrick/CashBrick",
        PropBuilder("CashBrick", "cash_token", "Materials/Coin", eng::Color::White(), 0.8f, true));
    RegisterTemplate("SpecialBrick/JackpotBrick",
                     PropBuilder("JackpotBrick", "jackpot", "Materials/Jackpot",
                                 eng::Color::White(), 0.72f, false));
}

}  // namespace content
