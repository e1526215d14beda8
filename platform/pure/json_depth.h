#pragma once
// How deep a JSON text nests, judged before any parser sees it, so that a line of a million
// '[' costs one scan and no stack.
#include <string_view>

namespace plat {

// False when brackets outside strings nest deeper than `limit`.
bool JsonNestsAtMost(std::string_view text, int limit);

}  // namespace plat
