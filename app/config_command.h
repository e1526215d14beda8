#pragma once
// `pawnroll config show` and `pawnroll config check FILE`: the tuning table a designer starts
// from, and the game's verdict on an edited one.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class Config;

namespace app {

// `args` is what follows `pawnroll config`. Exit codes: 0 the table is accepted (warnings
// may still be printed), 2 refused or bad usage.
int RunConfigCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The table `path` names, or the built-in one for an empty path; its warnings go to `err`.
// Null when the file is refused, with the loader's message on `err`.
std::shared_ptr<Config> LoadTable(const std::string& path, std::ostream& err);

// How a series and its report name the table: the file's name, or "built-in".
std::string TableName(const std::string& path);
// A short hash of the table's JSON as the loader reads it (spacing and key order aside): the
// built-in table's for an empty path, "" when the file cannot be read.
std::string TableHash(const std::string& path);

}  // namespace app
