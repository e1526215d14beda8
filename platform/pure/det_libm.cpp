// The C library's names for the float functions the physics library calls (its btSin, btCos,
// btTan and btPow), taking the place of the C library's own: natively the game binary's
// definitions win over the shared math library's, in the browser build they are linked
// instead of its. So the die turns by the same amounts on every target. The linker is told to
// keep this file (platform/CMakeLists.txt), since nothing else needs to name it.
#include "platform/pure/det_math.h"

extern "C" {
float sinf(float x) {
    return plat::DetSin(x);
}
float cosf(float x) {
    return plat::DetCos(x);
}
// A compiler joins sinf and cosf of one angle into this.
void sincosf(float x, float* s, float* c) {
    plat::DetSinCos(x, s, c);
}
float tanf(float x) {
    return plat::DetTan(x);
}
float powf(float x, float y) {
    return plat::DetPow(x, y);
}
}
