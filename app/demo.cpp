#include "app/demo.h"

#include <ostream>

#include "app/driver.h"
#include "app/game_runner.h"

namespace app {

int RunHeadlessDemo(GameRunner& runner, std::ostream& out) {
    Driver driver(runner);
    int frames = runner.options().demoFrames;
    out << "pawnroll headless demo: " << frames << " frames\n";
    driver.AdvanceFrames(frames);
    out << "frames run: " << eng::Time::frameCount()
        << ", objects: " << runner.scene().ObjectCount() << "\n";
    runner.Quit();
    return 0;
}

}  // namespace app
