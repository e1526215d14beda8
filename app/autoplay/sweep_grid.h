#pragma once
// A sweep's grid: table edits `PATH=V1,V2,...` (PATH such as
// `ExtraBonusConfigs[*].maxCashBonus`, where [*] is every row) or `PATH*=F1,F2,...` (the
// table's own values multiplied, whole-number fields rounded to the nearest), crossed or paired
// into the variants a sweep plays, each applied to a table's JSON.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct SweepEdit {
    std::string path;
    std::vector<std::string> values;  // each a JSON value, as written
};

struct SweepVariant {
    std::vector<std::pair<std::string, std::string>> edits;  // path, value
    // "PATH=VALUE;PATH=VALUE": the variant's name in a series.
    std::string Label() const;
};

// Nothing, with `error` saying why, for an edit without `=`, an empty list or a value that is
// not JSON.
std::optional<std::vector<SweepEdit>> ParseSweepEdits(const std::vector<std::string>& words,
                                                      std::string* error);
// Every combination of the edits' values (zip: the first values together, then the second...;
// the lists must then be as long as each other).
std::optional<std::vector<SweepVariant>> SweepVariants(const std::vector<SweepEdit>& edits,
                                                       bool zip, std::string* error);
// Sets every field the path names to `value`; false, with `error`, for a field or row the
// table does not have or a value of another type than the field's.
bool ApplySweepEdit(nlohmann::ordered_json& table, const std::string& path,
                    const std::string& value, std::string* error);

}  // namespace app
