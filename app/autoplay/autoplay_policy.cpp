/*
 * Turns key=value text into an AutoplayPolicy and back, and supplies the named presets. Parse
 * starts from a copy of a base policy, checks each entry against kKeys and passes accepted values
 * to Assign, so keys the text leaves out keep the base's values. A new key has to be added to
 * kKeys, Assign, ToText and the message for unknown keys together, or the text forms stop
 * agreeing.
 */
#include "app/autoplay/autoplay_policy.h"
#include "platform/pure/compat.h"

#include <cmath>
#include <sstream>

namespace app {
namespace {

// Both bounds are inclusive, and whole refuses values with a fraction.
struct Key {
    const char* name;
    double min, max;
    bool whole;
};
constexpr Key kKeys[] = {
    {"fill", 0, 1, false},     {"ifill", 0, 1, false},  {"watch", 0, 1, false},
    {"confirm", 0, 1, false},  {"buy", 0, 1, false},    {"signin", 0, 1, false},
    {"session", 0, 1e9, true}, {"away", 0, 1e8, false}, {"unlock", 0, 1, true},
};

// Expects a value that Parse has already checked. A name that matches no line changes nothing and
// gives no error.
void Assign(AutoplayPolicy& p, const std::string& key, double v) {
    if (key == "fill") p.fill = v;
    if (key == "ifill") p.ifill = v;
    if (key == "watch") p.watch = v;
    if (key == "confirm") p.confirm = v;
    if (key == "buy") p.buy = v;
    if (key == "signin") p.signin = v;
    // The conversion loses nothing, because kKeys limits the value to whole numbers up to 1e9.
    if (key == "session") p.session = static_cast<long>(v);
    if (key == "away") p.away = v;
    if (key == "unlock") p.unlock = v != 0;
}

}  // namespace

// Writes all the keys in the form Parse reads. The stream keeps six significant digits, so
// 0.1234567 comes out as 0.123457.
std::string AutoplayPolicy::ToText() const {
    std::ostringstream s;
    s << "fill=" << fill << ",ifill=" << ifill << ",watch=" << watch << ",confirm=" << confirm
      << ",buy=" << buy << ",signin=" << signin << ",session=" << session << ",away=" << away
      << ",unlock=" << (unlock ? 1 : 0);
    return s.str();
}

std::optional<AutoplayPolicy> AutoplayPolicy::Player(const std::string& name) {
    // A preset sets only the fields in its own branch; the others keep the default policy's
    // values.
    AutoplayPolicy p;
    if (name == "casual") {
        // Three short visits a day (morning, lunch, evening), half the videos, never buys energy.
        p.watch = 0.3;
        p.buy = 0;
        p.signin = 0.8;
        p.session = 15;
        p.away = 28800;
    } else if (name == "regular") {
        // Four visits a day that use up the natural energy (96 rolls), every other video.
        p.watch = 0.5;
        p.buy = 0;
        p.session = 24;
        p.away = 21600;
    } else if (name == "spender") {
        // Long sessions every two hours, every video watched, energy bought whenever it runs out.
        p.watch = 1;
        p.buy = 1;
        p.session = 60;
        p.away = 7200;
    } else {
        return std::nullopt;
    }
    return p;
}

const char* AutoplayPolicy::PlayerNames() {
    return "casual, regular, spender";
}

bool AutoplayPolicy::Gives(const std::string& text, const std::string& key) {
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(at, comma - at);
        // Compares the whole key, so "ifill=1" does not count as giving "fill".
        if (part.substr(0, part.find('=')) == key) return true;
        at = comma + 1;
    }
    return false;
}

std::optional<AutoplayPolicy> AutoplayPolicy::Parse(const std::string& text, std::string* error) {
    return Parse(text, AutoplayPolicy{}, error);
}

std::optional<AutoplayPolicy> AutoplayPolicy::Parse(const std::string& text,
                                                    const AutoplayPolicy& base,
                                                    std::string* error) {
    AutoplayPolicy p = base;
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(at, comma - at);
        at = comma + 1;
        // Doubled or trailing commas are accepted: "fill=1,,buy=0," sets two keys.
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        if (eq == std::string::npos) {
            *error = "policy: \"" + part + "\" is not key=value";
            return std::nullopt;
        }
        const std::string key = part.substr(0, eq), value = part.substr(eq + 1);
        const Key* known = nullptr;
        for (const Key& k : kKeys)
            if (key == k.name) known = &k;
        if (!known) {
            *error = "policy: unknown key \"" + key +
                     "\" (known: fill, ifill, watch, confirm, buy, signin, session, away, unlock)";
            return std::nullopt;
        }
        double v = 0;
        auto [end, ec] = plat::DoubleFromChars(value.data(), value.data() + value.size(), v);
        // The number must use up the whole value, so "0.5x" is refused. Infinity and NaN are
        // refused here too; NaN would slip through the range test below, where its comparisons are
        // false.
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v)) {
            *error = "policy: " + key + "=" + value + " is not a number";
            return std::nullopt;
        }
        if (v < known->min || v > known->max || (known->whole && v != std::floor(v))) {
            std::ostringstream s;
            s << "policy: " << key << " must be " << (known->whole ? "a whole number " : "")
              << "from " << known->min << " to " << known->max << ", not " << value;
            *error = s.str();
            return std::nullopt;
        }
        // When a key appears twice, the later value wins.
        Assign(p, key, v);
    }
    return p;
}

}  // namespace app
