#pragma once
// The player's choices in an autoplay run, written as `key=value,key=value`:
//   fill=0.9      chance that a rewarded video is ready when the game asks for one
//   ifill=0.9     chance that an interstitial is ready when the game asks for one
//   watch=0.5     chance of watching the video a reward, a gift box or a lost spin offers
//   confirm=1     chance that a watched video pays (else it is closed before its reward)
//   buy=1         chance of watching a video for energy when energy runs out
//   signin=1      chance of claiming the day's sign-in when it is due
//   session=40    rolls per session before the player leaves (0: never leaves)
//   away=3600     seconds the app stays closed between sessions
//   unlock=0      1: the install is reported non-organic, so the exchange is on
#include <optional>
#include <string>

namespace app {

struct AutoplayPolicy {
    double fill = 0.9;
    double ifill = 0.9;
    double watch = 0.5;
    double confirm = 1.0;
    double buy = 1.0;
    double signin = 1.0;
    long session = 40;
    double away = 3600;
    bool unlock = false;

    // The policy in the syntax Parse reads, every key given.
    std::string ToText() const;
    // A named player model's policy (casual, regular, spender), or nothing for another name.
    static std::optional<AutoplayPolicy> Player(const std::string& name);
    // The names Player knows, comma-separated.
    static const char* PlayerNames();
    // Keys not given keep their defaults. Nothing, with `error` naming the fault, on an
    // unknown key, a value that is not a number or one out of its range.
    static std::optional<AutoplayPolicy> Parse(const std::string& text, std::string* error);
    // The same, with keys not given taken from `base` (a player model).
    static std::optional<AutoplayPolicy> Parse(const std::string& text, const AutoplayPolicy& base,
                                               std::string* error);
    // Whether `text` gives `key` (for a setting that names the same thing).
    static bool Gives(const std::string& text, const std::string& key);
};

}  // namespace app
