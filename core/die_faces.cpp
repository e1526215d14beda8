#include "core/die_faces.h"

#include <cmath>
#include <stdexcept>
#include <string>

plat::Vec3 DieFaceAxis(int value) {
    for (const DieFace& f : kDieFaces)
        if (f.value == value) return f.localAxis;
    throw std::out_of_range("die face value must be 1 to 6, got " + std::to_string(value));
}

int TopFace(plat::Quat rotation) {
    plat::Quat q = rotation.Normalized();
    int best = kDieFaces[0].value;
    float bestUp = -2;
    for (const DieFace& f : kDieFaces) {
        float up = q.Rotate(f.localAxis).y;
        if (up > bestUp) {
            bestUp = up;
            best = f.value;
        }
    }
    return best;
}

plat::Quat RotationBringingOnTop(int shownTop, int wanted) {
    plat::Vec3 from = DieFaceAxis(wanted);
    plat::Vec3 to = DieFaceAxis(shownTop);
    float d = from.Dot(to);
    if (d > 0.5f) return {};
    if (d < -0.5f) {
        // Opposite faces: half a turn about the first axis square to both.
        for (const DieFace& f : kDieFaces)
            if (f.localAxis.Dot(from) == 0) return plat::Quat::AxisAngle(f.localAxis, 180);
    }
    // Neighbouring faces: a quarter turn about their common edge's normal takes `from` to `to`.
    return plat::Quat::AxisAngle(from.Cross(to), 90);
}
