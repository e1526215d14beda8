#pragma once
// What the desktop's simulated ad looks like: a full-screen house ad for the game itself
// (its art, a call to action, a countdown ring that becomes the close button). Built as UI
// items drawn over everything else; the buttons sit where plat::AdOverlayLayout says.
#include "platform/ad_network.h"
#include "platform/draw_list.h"

namespace app {

// Appends the ad's items to `list.overlay` and its texts to `list.runs`. `seconds` is the
// running clock that animates it.
void AppendAdOverlay(const plat::AdOverlay& ad, double seconds, plat::DrawList& list);

}  // namespace app
