#pragma once
// The save file on disk, without the engine: loading with its outcomes, and writing that
// never leaves a damaged file behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/player_info.h"
#include "platform/pure/date_time.h"

class SaveFile {
  public:
    // Far above any save (577 bytes); a bigger file is not one of ours.
    static constexpr size_t kMaxFileSize = 1 << 20;

    enum class Outcome {
        NoFile,      // first start
        Record,      // `record` is the saved one
        Outdated,    // an older version's record: dropped, as if there were no file
        Unreadable,  // the file was moved to `keptAs` (when that worked) and an error logged
    };
    struct Loaded {
        Outcome outcome = Outcome::NoFile;
        PlayerInfo record;  // for Record
        std::string reason;
        std::filesystem::path keptAs;  // for Unreadable; empty when it could not be moved
    };

    // `defaults` fills members the file lacks; `now` (local time) names a kept-aside file.
    static Loaded Load(const std::filesystem::path& path, const PlayerInfo& defaults,
                       plat::DateTime now);

    // Writes a temporary file beside `path`, flushes it to the disk and renames it over
    // `path`. On failure `path` is as it was, the temporary is gone, the error is logged and
    // returned.
    static std::optional<std::string> SaveAtomic(const std::filesystem::path& path,
                                                 const PlayerInfo& record);

    // Reads a whole file of at most kMaxFileSize bytes. Nothing with *error set when it
    // cannot; nothing with *error empty when there is no file.
    static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path,
                                                        std::string* error);
    // "data.unreadable-20240131-235959", with "-2", "-3"... when that name is taken.
    static std::filesystem::path AsideName(const std::filesystem::path& path, plat::DateTime now);
};
