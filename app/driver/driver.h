#pragma once
// The automation driver: one JSON request per line in, one JSON response per line out.
// See docs/driver.md for the protocol.
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"

namespace eng {
class GameObject;
}

namespace app {

class GameRunner;

class Driver {
  public:
    using Json = nlohmann::ordered_json;
    // A command's handler: fills `out` (the "ok" field is added) or returns an error text.
    using Command = std::function<std::string(const Json& request, Json& out)>;

    // Longer request lines are answered with an error and skipped; deeper ones refused.
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;
    static constexpr int kMaxDepth = 64;

    explicit Driver(GameRunner& runner);

    // Handles one request line; returns the response line (without the newline).
    std::string Handle(const std::string& line);
    // Reads requests until end of input, `quit`, or an output nobody reads; returns the
    // exit code.
    int Run(std::istream& in, std::ostream& out);
    bool Finished() const { return finished_; }

    void AddCommand(const std::string& name, Command command);
    // Adds a field to every `state` answer.
    void AddState(const std::string& name, std::function<Json()> provider);

    // What a player could see of an object, for `find`.
    static Json Describe(eng::GameObject* go);
    // Why a player could not tap it (eng::WhyNotTappable), with the hit tests of this frame
    // remembered until the next frame or the next command that may change the scene: for a player
    // that checks many widgets per frame.
    std::string TapRefusal(eng::GameObject* go);
    // Taps the object's centre as a player would: "" once the tap's frame has run, or why a
    // player could not tap it (and nothing happens). The `tap` command is this, by path.
    std::string Tap(eng::GameObject* go);
    // An object by path from the root, or by a name only one object bears.
    eng::GameObject* Lookup(const std::string& path, std::string* error) const;

    void AdvanceFrames(long long n);

    // At most `max` bytes of a text from the request, for an error to quote.
    static std::string Excerpt(std::string_view text, size_t max = 80);

  private:
    static std::string TooLong();

    GameRunner& runner_;
    eng::HitTestCache hits_;
    std::map<std::string, Command> commands_;
    std::vector<std::pair<std::string, std::function<Json()>>> state_;
    bool finished_ = false;
};

}  // namespace app
