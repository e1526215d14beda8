#pragma once
// The tuning table as shipped, compiled in so that it cannot go missing at run time. The
// reasoning behind its numbers is in docs/economy.md.
#include <string_view>

namespace content {
std::string_view ConfigTableJson();
}  // namespace content
