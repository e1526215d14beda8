#pragma once
// Whole-text matching of the small regular expressions the settings use: literals, `.`,
// classes `[a-z]` `[^...]`, the escapes \s \d \w \xHH, groups, `|`, and `?` `*` `+` `{n}`
// `{n,}` `{n,m}`. Compiled once into a state machine that is run over the text with a set of
// states, so matching takes no stack per character and time linear in the text's length.
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class TextPattern {
  public:
    // Nothing, with the reason, for a pattern outside that set or one that expands too far.
    static std::optional<TextPattern> Compile(std::string_view pattern, std::string* error);

    bool Matches(std::string_view text) const;

  private:
    struct State {
        std::bitset<256> bytes;  // for a byte state
        int out = -1;            // next state; -1 on the final one
        int alt = -1;            // a second next state, taken without a byte (a split)
        bool split = false;
    };
    std::vector<State> states_;
    int start_ = -1;
    int final_ = -1;

    friend class TextPatternBuilder;
};

}  // namespace plat
