#pragma once
// The game's own commands and state fields of the automation driver.
namespace app {
class Driver;
class GameRunner;
void AddGameDriverHooks(Driver& driver, GameRunner& runner);
}  // namespace app
