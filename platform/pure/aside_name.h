#pragma once
// Where a file the game cannot use is kept, so that nothing of it is lost and the next start
// does not trip over it again.
#include <filesystem>

#include "platform/pure/date_time.h"

namespace plat {

// "<path>.unreadable-20240131-235959" (local time), with "-2", "-3"... when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& path, DateTime now);

}  // namespace plat
