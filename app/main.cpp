// pawnroll: the window game, the headless demo, the automation driver, autoplay, and the
// `save` and `config` commands.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/app_options.h"
#include "app/autoplay/autoplay.h"
#include "app/backend_factory.h"
#include "app/config_command.h"
#include "app/demo.h"
#include "app/driver/driver.h"
#include "app/driver/hooks.h"
#include "app/game_runner.h"
#include "app/hand_over.h"
#include "app/replay.h"
#include "app/save_command.h"
#include "engine/log.h"
#include "platform/main_loop.h"
#include "platform/page_events.h"
#include "platform/quit_signals.h"

int main(int argc, char** argv) {
    // A reader that goes away (`pawnroll --headless --drive | head`) must not kill the game
    // before it saves: writes fail instead, and the driver takes that as the end of input.
    std::signal(SIGPIPE, SIG_IGN);
    int exitCode = 0;
    auto options = app::ParseOptions(argc, argv, exitCode, std::cout, std::cerr);
    if (!options) return exitCode;
    if (options->saveArgs)
        return app::RunSaveCommand(*options->saveArgs, std::cin, std::cout, std::cerr);
    if (options->configArgs)
        return app::RunConfigCommand(*options->configArgs, std::cout, std::cerr);
    if (options->autoplay >= 0) return app::RunAutoplay(*options, std::cout, std::cerr);
    if (auto code = app::StartWindowBinary(*options, argv)) return *code;
    if (!options->replay.empty()) {
        if (options->backend == "sdl" && !app::DesktopAvailable()) options->backend = "headless";
        return app::RunReplay(*options, std::cin, std::cout, std::cerr);
    }

    // A second start of the window game (a `pawnroll:` link opened) goes to the running one.
    if (options->backend == "sdl" && !options->drive)
        if (auto code = app::HandToRunningGame(*options, std::cerr)) return *code;
    if (options->backend == "sdl" && !app::DesktopAvailable()) {
        if (!options->screenshot.empty()) {
            std::fprintf(stderr,
                         "pawnroll: --screenshot needs a window, and there is no display "
                         "here (or no desktop build); nothing was run\n");
            return 1;
        }
        std::fprintf(stderr,
                     "pawnroll: no display here (or no desktop build); running the headless "
                     "demo instead\n");
        options->backend = "headless";
    }
    if (options->drive) {
        // The driver owns standard output; log lines stay on stderr only when asked for.
        eng::Log::SetEcho(std::getenv("PAWNROLL_LOG_ECHO") != nullptr);
    }

    if (options->backend == "headless" && !options->drive)
        return app::RunHeadlessDemo(*options, std::cout, std::cerr);

    // A terminal closed, a session ended, Ctrl-C: each is a quit, and the record is saved.
    plat::InstallQuitSignals();
    // In the browser the frames and the page's requests go on after main has returned: there
    // the game is let go of main's frame and lives as long as the page.
    auto runner = std::make_unique<app::GameRunner>(*options);
    std::string error;
    if (!runner->Init(app::MakeBackend(*options), &error)) {
        // A display that cannot take a window still gets a game: the headless demo.
        if (!runner->Headless() && !options->drive && runner->BackendFailed() &&
            options->screenshot.empty()) {
            std::fprintf(stderr, "pawnroll: cannot open a window (%s); running the headless demo\n",
                         error.c_str());
            options->backend = "headless";
            return app::RunHeadlessDemo(*options, std::cout, std::cerr);
        }
        std::fprintf(stderr, "pawnroll: %s\n", error.c_str());
        return runner->ConfigRefused() ? 2 : 1;
    }
    if (options->drive) {
        auto driver = std::make_unique<app::Driver>(*runner);
        app::AddGameDriverHooks(*driver, *runner);
        app::AddScreenshotCommand(*driver, *runner);
        if (plat::LoopOutlivesMain()) {
            // The page sends its requests through a function of its own, not a pipe.
            runner.release();
            plat::ServePageRequests(
                [d = driver.release()](const std::string& line) { return d->Handle(line); });
            return 0;
        }
        return driver->Run(std::cin, std::cout);
    }
    if (plat::LoopOutlivesMain()) return runner.release()->Run(options->frames);
    int code = runner->Run(options->frames);
    if (!options->screenshot.empty() && !app::WriteScreenshot(*runner, options->screenshot))
        return 1;
    return code;
}
