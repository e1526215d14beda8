// libFuzzer target on the tuning-table loader, as `config check` and `--config` run it.
// Besides not crashing: a refused table names at least one fault and every fault is one short
// line; an accepted table passes the game's own checks again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/config_file.h"
#include "core/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> faults;
    auto config = Config::Read(text, &faults, content::ConfigFaults);
    if (!config && faults.empty()) std::abort();
    for (const std::string& f : faults)
        if (f.size() > 400 || f.find('\n') != std::string::npos) std::abort();
    if (config &&
        (!faults.empty() || !config->Faults().empty() || !content::ConfigFaults(*config).empty()))
        std::abort();
    return 0;
}
