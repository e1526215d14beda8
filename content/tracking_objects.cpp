#include "content/tracking_objects.h"

#include "ads/attribution_logger.h"
#include "ads/deep_link.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace content {

void AddTrackingObjects(eng::Scene& scene) {
    eng::Scene::BuildScope scope(scene);
    scene.CreateObject("AttributionLogger")->AddComponent<AttributionLogger>();
    scene.CreateObject(kDeepLinkObjectName)->AddComponent<DeepLink>();
}

}  // namespace content
