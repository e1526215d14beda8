#pragma once
// Setting an icon beside a label, from the label's runs (the headless backend measures no text).
#include "engine/transform.h"
#include "engine/ui.h"

// The width a label takes on screen, in canvas units, from its runs' sizes: close enough to
// set an icon beside it (the renderer's font has no metrics on the headless backend).
float EstimatedTextWidth(const eng::Text& label);
// Puts `icon` and `label` side by side, `gap` apart, the pair centred at `centreX`.
void PlaceBeside(eng::Transform* icon, eng::Text* label, float centreX, float gap);
