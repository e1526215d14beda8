#pragma once
// The ad controller's object: Ads with its two listeners, and the overlay shown while a
// video is awaited, on a canvas of its own in front of the panels.
namespace eng {
class Scene;
}

namespace content {
void AddAdsObject(eng::Scene& scene);
}  // namespace content
