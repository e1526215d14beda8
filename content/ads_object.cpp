#include "content/ads_object.h"

#include "ads/ads.h"
#include "ads/show_intersital_ads.h"
#include "ads/show_rewarded_ads.h"
#include "content/ui_widgets.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace content {

namespace {
// In front of every panel canvas.
constexpr int kOverlaySortingOrder = 100;
}  // namespace

void AddAdsObject(eng::Scene& scene) {
    eng::Scene::BuildScope scope(scene);
    eng::GameObject* go = scene.CreateObject("Ads");
    go->transform()->SetLocalPosition({eng::kCanvasWidth / 2, eng::kCanvasHeight / 2, 0});
    go->transform()->SetSize({eng::kCanvasWidth, eng::kCanvasHeight});
    go->AddComponent<eng::Canvas>()->sortingOrder = kOverlaySortingOrder;
    auto* ads = go->AddComponent<Ads>();
    go->AddComponent<ShowRewardedAds>();
    go->AddComponent<ShowIntersitalAds>();

    // A dark full-screen layer: while a video is awaited, the panels beneath take no taps,
    // so a second request cannot start a second wait.
    eng::Image* overlay = Backdrop(scene, go->transform(), 0.6f);
    overlay->gameObject()->SetName("notice");
    eng::Image* box =
        ImageWidget(scene, overlay->transform(), "box", {0, 0}, {900, 260}, "Common/panel_small");
    TextWidget(scene, box->transform(), "text", {0, 0}, {860, 220}, "Loading.", 56, kInk);
    overlay->gameObject()->SetActive(false);
    ads->notice = overlay->gameObject();
}

}  // namespace content
