#pragma once
// The objects of the attribution logger and the deep-link receiver.
namespace eng {
class Scene;
}  // namespace eng
class AttributionLogger;

namespace content {

// The receiver's object name is where the deep-link plug-in sends its answer.
inline constexpr const char* kDeepLinkObjectName = "DeepLink";

// "AttributionLogger" (which starts the attribution service as it is created) and
// "DeepLink". Call after the main scene is built, so that their first frame finds
// GameManager ready. Answers the logger, for the controller's tracking port.
AttributionLogger* AddTrackingObjects(eng::Scene& scene);

}  // namespace content
