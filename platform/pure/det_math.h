#pragma once
// Sine, cosine, tangent and power for what the physics and the rules compute, the same to the
// last bit on every target. C libraries round these differently now and then (one in two
// hundred of the die's rotation steps), and one bit is enough to change how long a throw
// rolls. These are worked out in double precision from +, -, * and / alone, which every
// target rounds alike, and rounded once to float: correctly rounded but for a rare tie.
//
// det_libm.cpp gives them the C library's names too, so that the physics library, which calls
// sinf and friends itself, takes the same values (docs/engine.md, "One math on every target").
namespace plat {

float DetSin(float x);
float DetCos(float x);
void DetSinCos(float x, float* sin, float* cos);
float DetTan(float x);
float DetPow(float x, float y);

}  // namespace plat
