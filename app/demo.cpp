#include "app/demo.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/autoplay.h"

namespace app {

int RunHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err) {
    constexpr long kDemoRolls = 12;
    AutoplayRun run;
    run.rolls = kDemoRolls;
    run.seed = options.seedGiven ? options.seed : 1;
    run.clock = options.clock;
    std::filesystem::path scratch;
    if (options.dataDir.empty()) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "pawnroll-demo-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            err << "pawnroll: cannot make a scratch folder for the demo\n";
            return 1;
        }
        scratch = tmpl;
        run.dataDir = tmpl;
    } else {
        run.dataDir = options.dataDir;
    }
    out << "pawnroll headless demo: a player plays " << kDemoRolls << " rolls\n";
    AutoplayReport report;
    std::string error = PlayAutoplay(run, report);
    report.WriteText(out);
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    if (!error.empty()) {
        err << "pawnroll: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
