/*
 * Adds no commands or state fields; both arguments stay untouched.
 */
#include "app/driver_state.h"

#include "app/driver.h"
#include "app/game_runner.h"

namespace app {

void AddGameDriverHooks(Driver& driver, GameRunner& runner) {
    (void)driver;
    (void)runner;
}

}  // namespace app
