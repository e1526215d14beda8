/*
 * Rewrites the label on each Update from the slider stop nearest the handle, and clears it while
 * the badge shows another picture.
 */
#include "panels/mutiple_badge.h"

#include <cmath>

#include "engine/transform.h"
#include "panels/mutiples.h"

void MutipleBadge::Update() {
    if (!label) return;
    if (!badge || !handle || badge->SpriteName() != "Mutiple_2") {
        label->text.clear();
        return;
    }
    const float x = handle->localPosition().x;
    size_t nearest = 0;
    // The strict comparison keeps the lower slot on a tie.
    for (size_t k = 1; k < posX.size(); ++k)
        if (std::abs(posX[k] - x) < std::abs(posX[nearest] - x)) nearest = k;
    label->text = MutipleLabel(MutipleAtRest(mutiples, nearest));
}
