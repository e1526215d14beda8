#include "core/die_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

bool Near(plat::Vec3 a, plat::Vec3 b) {
    return (a - b).SqrMagnitude() < 1e-8f;
}

// The 24 ways a cube can sit, built from quarter turns and told apart by where they send the
// local x and y axes.
std::vector<plat::Quat> CubeOrientations() {
    const plat::Quat turns[] = {plat::Quat::AxisAngle({1, 0, 0}, 90),
                                plat::Quat::AxisAngle({0, 1, 0}, 90),
                                plat::Quat::AxisAngle({0, 0, 1}, 90)};
    std::vector<plat::Quat> found{plat::Quat{}};
    for (size_t i = 0; i < found.size(); ++i)
        for (const plat::Quat& t : turns) {
            plat::Quat q = (t * found[i]).Normalized();
            bool known = false;
            for (const plat::Quat& k : found)
                known = known || (Near(k.Rotate({1, 0, 0}), q.Rotate({1, 0, 0})) &&
                                  Near(k.Rotate({0, 1, 0}), q.Rotate({0, 1, 0})));
            if (!known) found.push_back(q);
        }
    return found;
}

TEST(DieFaces, ValuesOneToSixOnSixAxesWithOppositesSummingToSeven) {
    std::set<int> values;
    for (const DieFace& f : kDieFaces) {
        values.insert(f.value);
        EXPECT_FLOAT_EQ(f.localAxis.Magnitude(), 1.0f);
        EXPECT_TRUE(Near(DieFaceAxis(7 - f.value), -f.localAxis)) << "value " << f.value;
    }
    EXPECT_EQ(values, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_THROW(DieFaceAxis(0), std::out_of_range);
    EXPECT_THROW(DieFaceAxis(7), std::out_of_range);
    EXPECT_THROW(RotationBringingOnTop(1, 7), std::out_of_range);
}

TEST(DieFaces, TopFaceAndTheTurnThatBringsAnyValueOnTopInAll24Orientations) {
    const std::vector<plat::Quat> orientations = CubeOrientations();
    ASSERT_EQ(orientations.size(), 24u);
    std::set<int> tops;
    for (const plat::Quat& q : orientations) {
        const int top = TopFace(q);
        tops.insert(top);
        EXPECT_TRUE(Near(q.Rotate(DieFaceAxis(top)), {0, 1, 0}));
        // A stored rotation need not be unit length.
        plat::Quat scaled{q.x * 0.8f, q.y * 0.8f, q.z * 0.8f, q.w * 0.8f};
        EXPECT_EQ(TopFace(scaled), top);
        for (int wanted = 1; wanted <= 6; ++wanted) {
            plat::Quat r = RotationBringingOnTop(top, wanted);
            EXPECT_EQ(TopFace(q * r), wanted) << "shown " << top << ", wanted " << wanted;
            EXPECT_TRUE(Near((q * r).Normalized().Rotate(DieFaceAxis(wanted)), {0, 1, 0}));
            // A turn of the cube onto itself: every face axis lands on a face axis.
            for (const DieFace& f : kDieFaces) {
                plat::Vec3 moved = r.Rotate(f.localAxis);
                bool onAxis = false;
                for (const DieFace& g : kDieFaces)
                    onAxis = onAxis || Near(moved, g.localAxis);
                EXPECT_TRUE(onAxis);
            }
        }
    }
    EXPECT_EQ(tops.size(), 6u);
}

TEST(DieFaces, TopFaceOfATiltedDieIsTheFaceMostNearlyUp) {
    plat::Quat q = plat::Quat::AxisAngle({1, 0, 0}, 40);  // +y tips toward +z
    EXPECT_EQ(TopFace(q), 1);
    q = plat::Quat::AxisAngle({1, 0, 0}, 50);  // now value 5's face (-z) is the nearer up
    EXPECT_EQ(TopFace(q), 5);
}

}  // namespace
