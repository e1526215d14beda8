#pragma once
// What the automation driver sees of the die.
#include <nlohmann/json.hpp>

class GameManager;

// position [x, y, z], rotation [x, y, z, w], resting, top; null before the die exists.
nlohmann::ordered_json DieState(const GameManager& gm);
