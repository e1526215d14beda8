#pragma once
// `pawnroll save show FILE` and `pawnroll save write FILE`: a save file as JSON and back.
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/player_info.h"

namespace app {

// `args` is what follows `pawnroll save`. Exit codes: 0 done, 1 the file cannot be read or
// written, 2 bad usage or bad input (nothing is written then).
int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

// The 18 members in their order; dates as "YYYY-MM-DDTHH:MM:SS.fffffff".
nlohmann::ordered_json SaveRecordToJson(const PlayerInfo& record);
// Every member must be there, once, with its type; arrays of exactly 28. On a refusal,
// *error names the member.
bool SaveRecordFromJson(const nlohmann::ordered_json& json, PlayerInfo* record, std::string* error);

}  // namespace app
