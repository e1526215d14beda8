/*
 * Creates the two tracking objects inside one build scope, the logger before the deep-link
 * receiver, and returns the logger's component.
 */
#include "content/tracking_objects.h"

#include "ads/attribution_logger.h"
#include "ads/deep_link.h"
#include "content/settings_defaults.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace content {

AttributionLogger* AddTrackingObjects(eng::Scene& scene) {
    eng::Scene::BuildScope scope(scene);
    // A scene made without settings (tests) gets the built-in defaults.
    static const plat::Settings defaults = DefaultSettings();
    // The scene's settings may be null, and the static fallback lives until the process exits.
    const plat::Settings* settings = scene.services().settings;
    auto* logger = scene.CreateObject("AttributionLogger")
                       ->AddComponent<AttributionLogger>(settings ? *settings : defaults);
    scene.CreateObject(kDeepLinkObjectName)->AddComponent<DeepLink>();
    return logger;
}

}  // namespace content
