#pragma once
// How the die lies, as the roll and the automation driver see it.
#include "engine/types.h"

class GameManager;
namespace eng {
class Transform;
}

// Both velocities within 1e-5 of zero; a die without a body counts as lying still.
bool DieAtRest(const GameManager& gm);
// The child that draws the die, turned when a launch would show another value; null when the
// die draws itself.
eng::Transform* DieModel(const GameManager& gm);
// The value the player sees on top: the body's rotation with the model's turn.
int DieTopValue(const GameManager& gm);
