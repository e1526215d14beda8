#include "app/demo.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/autoplay/autoplay.h"
#include "app/config_command.h"
#include "platform/pure/bounded_file.h"

namespace app {

namespace {

// A record bigger than this is no save of ours; the demo then starts fresh.
constexpr size_t kMaxRecordBytes = 1 << 20;

// Copies `from`'s save record into the scratch folder; says what it did on `out`. The data
// folder's own reader refuses a pipe or a device in its place, so nothing stalls the demo.
void CopyRecord(const std::filesystem::path& from, const std::filesystem::path& scratch,
                std::ostream& out) {
    std::string why;
    std::optional<std::string> record = plat::ReadRegularFile(from / "data", kMaxRecordBytes, &why);
    if (record && !plat::WritePrivateFileAtomic(scratch / "data", *record)) {
        out << "playing on a copy of the record in " << from.string()
            << "; that folder is left as it is\n";
        return;
    }
    out << "no record to copy in " << from.string() << "; playing a new one\n";
}

}  // namespace

int RunHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err) {
    constexpr long kDemoRolls = 12;
    AutoplayRun run;
    run.rolls = kDemoRolls;
    run.seed = options.seedGiven ? options.seed : 1;
    run.clock = options.clock;
    // The demo's player and settings come from the same options as autoplay's; none is ignored.
    std::optional<AutoplayPolicy> policy = AutoplayPolicyOf(options, err);
    if (!policy) return 2;
    run.policy = *policy;
    run.sets = options.sets;
    if (!options.configFile.empty()) {
        run.config = LoadTable(options.configFile, err);
        if (!run.config) return 2;
        run.configFile = options.configFile;
    }
    run.record = options.record;
    // Always a scratch folder: the demo's rolls are not the player's.
    std::string tmpl = (std::filesystem::temp_directory_path() / "pawnroll-demo-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        err << "pawnroll: cannot make a scratch folder for the demo\n";
        return 1;
    }
    const std::filesystem::path scratch = tmpl;
    run.dataDir = tmpl;
    run.scratch = true;
    out << "pawnroll headless demo: a player plays " << kDemoRolls << " rolls\n";
    if (!options.dataDir.empty()) CopyRecord(options.dataDir, scratch, out);
    AutoplayReport report;
    std::string error = PlayAutoplay(run, report);
    report.WriteText(out);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (!error.empty()) {
        err << "pawnroll: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
