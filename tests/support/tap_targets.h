#pragma once
// The tap-target check the layout tests share: everything a player can tap under `root`
// (buttons and toggles) lies on the screen, is big enough for a thumb and overlaps no other
// target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace testsupport {

inline std::vector<eng::Transform*> Descendants(eng::Transform* t) {
    std::vector<eng::Transform*> out{t};
    for (size_t k = 0; k < out.size(); ++k)
        for (eng::Transform* c : out[k]->children())
            out.push_back(c);
    return out;
}

// `in` lies inside `out`, at least `margin` from each of its edges.
inline bool Inside(const eng::CanvasRect& in, const eng::CanvasRect& out, float margin = 0) {
    return in.x0 >= out.x0 + margin && in.x1 <= out.x1 - margin && in.y0 >= out.y0 + margin &&
           in.y1 <= out.y1 - margin;
}

inline void CheckTapTargets(eng::GameObject* root) {
    ASSERT_TRUE(root);
    std::vector<eng::GameObject*> targets;
    for (eng::Transform* t : Descendants(root->transform()))
        if ((t->gameObject()->GetComponent<eng::Button>() ||
             t->gameObject()->GetComponent<eng::Toggle>()) &&
            eng::WhyNotTappable(t->gameObject()).empty())
            targets.push_back(t->gameObject());
    EXPECT_FALSE(targets.empty());
    for (size_t i = 0; i < targets.size(); ++i) {
        const eng::CanvasRect r = eng::RectOf(targets[i]->transform());
        const std::string name = targets[i]->Path();
        EXPECT_GE(r.x0, 0) << name;
        EXPECT_LE(r.x1, eng::kCanvasWidth) << name;
        EXPECT_GE(r.y0, 0) << name;
        EXPECT_LE(r.y1, eng::kCanvasHeight) << name;
        EXPECT_GE(std::min(r.x1 - r.x0, r.y1 - r.y0), 100) << name;
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const eng::CanvasRect o = eng::RectOf(targets[j]->transform());
            const bool apart = r.x1 <= o.x0 || o.x1 <= r.x0 || r.y1 <= o.y0 || o.y1 <= r.y0;
            EXPECT_TRUE(apart) << name << " overlaps " << targets[j]->Path();
        }
    }
}

}  // namespace testsupport
