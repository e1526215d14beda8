/*
 * Keeps each setting as checked text beside the rules of its key, and turns it into a number or
 * bool only when a getter asks. FromDefaults creates the keys; ApplyFile, ApplyJson, ApplyOverride
 * and Set then only replace values of keys that exist. Each new value passes Check before it is
 * stored, which is why the getters can parse without reporting errors. A refused value comes back
 * as a failure with a reason, while a getter given an unknown key throws.
 */
#include "platform/settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/pure/bounded_file.h"
#include "platform/pure/json_text.h"

namespace plat {

namespace {

using nlohmann::json;

// Worded to follow "must be" in the error messages.
const char* TypeName(Settings::Type t) {
    switch (t) {
        case Settings::Type::String:
            return "text";
        case Settings::Type::Int:
            return "a whole number";
        case Settings::Type::Bool:
            return "true or false";
        case Settings::Type::Double:
            return "a number";
    }
    return "?";
}

// The match is exact, so "Int" or a missing type gives nothing and FromDefaults refuses the key.
std::optional<Settings::Type> ParseType(const std::string& name) {
    if (name == "string") return Settings::Type::String;
    if (name == "int") return Settings::Type::Int;
    if (name == "bool") return Settings::Type::Bool;
    if (name == "double") return Settings::Type::Double;
    return std::nullopt;
}

// The number must fill the whole text: "12" gives 12, while "12px", " 12", "+12" and a value
// outside int give nothing.
std::optional<int> ParseInt(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<double> ParseDouble(const std::string& text) {
    // The stream below would skip leading blanks, so they are refused here first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    std::istringstream in(text);
    // The classic locale keeps the decimal sign a point whatever the user's locale is.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // Having no characters left after the number is what turns away "1.5x" and "1.5 ".
    if (!in || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// A JSON value as the text the getters read back; nothing for a type the key cannot take.
std::optional<std::optional<std::string>> JsonToText(const json& v, Settings::Type type) {
    // Two levels of optional: an outer nothing means the wrong type, while an inner nothing is a
    // JSON null, which Check allows only for a nullable key.
    if (v.is_null()) return std::optional<std::string>();
    // Text is taken for a key of any type; "5" for an Int key is judged later by Check.
    if (v.is_string()) return std::optional<std::string>(v.get<std::string>());
    if (v.is_boolean() && type == Settings::Type::Bool)
        return std::optional<std::string>(v.get<bool>() ? "true" : "false");
    // A Double key takes whole numbers too, but a float for an Int key, even 5.0, falls through to
    // nothing. Unsigned values go separately because those above the int64_t maximum do not fit
    // the signed branch.
    if (v.is_number_integer() && (type == Settings::Type::Int || type == Settings::Type::Double)) {
        if (v.is_number_unsigned())
            return std::optional<std::string>(std::to_string(v.get<uint64_t>()));
        return std::optional<std::string>(std::to_string(v.get<int64_t>()));
    }
    if (v.is_number_float() && type == Settings::Type::Double) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // 17 significant digits bring a double back unchanged when ParseDouble rereads it; 0.1 is
        // stored as "0.10000000000000001".
        out.precision(17);
        out << v.get<double>();
        return std::optional<std::string>(out.str());
    }
    return std::nullopt;
}

// For messages only: the stream's default of six significant digits prints 0.1 as "0.1" but would
// lose digits in a stored value.
std::string Number(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

}  // namespace

std::optional<Settings> Settings::FromDefaults(std::string_view defaults_json, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "settings defaults: " + why;
        return std::optional<Settings>();
    };
    // The false turns exceptions off, so a syntax error yields a discarded value, tested next.
    json doc = json::parse(defaults_json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    Settings s;
    for (const auto& [name, desc] : doc.items()) {
        if (!desc.is_object()) return fail(name + " is not described by an object");
        Key key;
        auto type = ParseType(desc.value("type", ""));
        if (!type) return fail(name + " has no known type");
        key.type = *type;
        key.nullable = desc.value("nullable", false);
        key.pattern = desc.value("pattern", "");
        if (desc.contains("min")) key.min = desc["min"].get<double>();
        if (desc.contains("max")) key.max = desc["max"].get<double>();
        if (!key.pattern.empty()) {
            std::string why;
            auto compiled = TextPattern::Compile(key.pattern, &why);
            if (!compiled) return fail(name + " has a bad pattern: " + why);
            key.matcher = std::make_shared<const TextPattern>(std::move(*compiled));
        }
        if (!desc.contains("default")) return fail(name + " has no default");
        auto text = JsonToText(desc["default"], key.type);
        std::string why;
        // A default obeys the same rules as later values, so a null one needs "nullable". An empty
        // `why` means that JsonToText refused the type before Check ran, and the name alone is
        // reported.
        if (!text || !s.Check(name, key, *text, &why)) return fail(why.empty() ? name : why);
        key.value = *text;
        s.keys_.emplace(name, std::move(key));
    }
    return s;
}

// Judges a value against its key's rules without storing it, so callers can check first and commit
// afterwards. `error` may be null.
bool Settings::Check(const std::string& name, const Key& key,
                     const std::optional<std::string>& value, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = "setting " + name + ": " + why;
        return false;
    };
    // A null on a nullable key is accepted without looking at pattern or range.
    if (!value) return key.nullable ? true : fail("must be given (it cannot be null)");
    const std::string& v = *value;
    switch (key.type) {
        // For text, `max` limits the length and `min` is not consulted: with a max of 10, a value
        // of size 11 fails.
        case Type::String: {
            // The length first: nothing looks at a value longer than its key takes.
            const size_t cap = key.max ? size_t(*key.max) : kMaxTextLength;
            if (v.size() > cap)
                return fail("the value is longer than " + std::to_string(cap) + " characters");
            if (key.matcher && !key.matcher->Matches(v))
                return fail("the value does not have the expected form " + key.pattern);
            return true;
        }
        case Type::Bool:
            return ParseBool(v) ? true : fail("must be true or false");
        case Type::Int:
        case Type::Double: {
            std::optional<double> d = ParseDouble(v);
            if (key.type == Type::Int) {
                // Int is parsed again because ParseDouble also accepts "1.5" and "1e3". The result
                // goes back into `d` so that both types share the range test.
                auto n = ParseInt(v);
                d = n ? std::optional<double>(*n) : std::nullopt;
            }
            if (!d) return fail("must be " + std::string(TypeName(key.type)));
            // The bounds are inclusive and either may be absent: with min 0 and max 1, both "0"
            // and "1" pass.
            if ((key.min && *d < *key.min) || (key.max && *d > *key.max)) {
                return fail("must lie between " + (key.min ? Number(*key.min) : "any") + " and " +
                            (key.max ? Number(*key.max) : "any"));
            }
            return true;
        }
    }
    return fail("unknown type");
}

bool Settings::ApplyFile(const std::filesystem::path& file, std::vector<std::string>* warnings,
                         std::string* error) {
    std::string why;
    std::optional<std::string> text = ReadRegularFile(file, kMaxFileBytes, &why);
    if (!text) {
        if (why.empty()) return true;  // no settings file
        if (error) *error = "cannot read " + file.string() + ": " + why;
        return false;
    }
    return ApplyJson(*text, file.string(), warnings, error);
}

bool Settings::ApplyJson(std::string_view text, const std::string& origin,
                         std::vector<std::string>* warnings, std::string* error) {
    json doc;
    try {
        // Parsed with exceptions on, unlike the defaults, because JsonErrorText builds its message
        // from the exception.
        doc = json::parse(text);
    } catch (const json::exception& e) {
        if (error) *error = origin + ": not JSON: " + JsonErrorText(text, e);
        return false;
    }
    if (!doc.is_object()) {
        if (error) *error = origin + ": not a JSON object of settings";
        return false;
    }
    // New values wait here until the whole document has passed; writing to keys_ inside the loop
    // would leave half a file applied when a later key fails.
    std::map<std::string, std::optional<std::string>> accepted;
    for (const auto& [name, v] : doc.items()) {
        auto it = keys_.find(name);
        if (it == keys_.end()) {
            if (warnings) warnings->push_back(origin + ": unknown setting " + name + " ignored");
            continue;
        }
        auto value = JsonToText(v, it->second.type);
        std::string why;
        if (!value) why = "setting " + name + ": must be " + TypeName(it->second.type);
        // Testing `value` first guards the dereference and keeps the type message already in
        // `why`.
        if (!value || !Check(name, it->second, *value, &why)) {
            if (error) *error = origin + ": " + why;
            return false;
        }
        accepted[name] = *value;
    }
    // Nothing can fail from here on, and keys_[name] adds no key because each accepted name was
    // found above.
    for (auto& [name, value] : accepted)
        keys_[name].value = std::move(value);
    return true;
}

bool Settings::ApplyOverride(std::string_view assignment, std::string* error) {
    // Splits at the first '=' only: "A=b=c" sets A to "b=c", and "=x" is refused for its empty
    // key.
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        if (error) *error = "--set expects KEY=VALUE";
        return false;
    }
    return Set(std::string(assignment.substr(0, eq)), std::string(assignment.substr(eq + 1)),
               error);
}

// Takes text for a key of any type, such as "true" for a Bool. It cannot unset a key; that takes a
// JSON null.
bool Settings::Set(const std::string& key, const std::string& value, std::string* error) {
    auto it = keys_.find(key);
    if (it == keys_.end()) {
        if (error) *error = "unknown setting " + key + " (see docs/settings.md)";
        return false;
    }
    // The old value stays in place when the check fails.
    if (!Check(key, it->second, value, error)) return false;
    it->second.value = value;
    return true;
}

// In sorted order, since keys_ is a map.
std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> out;
    for (const auto& [name, key] : keys_)
        out.push_back(name);
    return out;
}

std::optional<Settings::Type> Settings::TypeOf(const std::string& key) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) return std::nullopt;
    return it->second.type;
}

// The typed getters all come through here, so asking for an Int key as a Double throws rather than
// converting.
const Settings::Key& Settings::Lookup(const std::string& key, Type type) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) throw std::logic_error("unknown setting " + key);
    if (it->second.type != type)
        throw std::logic_error("setting " + key + " is not " + TypeName(type));
    return it->second;
}

std::string Settings::GetString(const std::string& key) const {
    return Lookup(key, Type::String).value.value_or("");
}

// Skips the type test, so it returns the stored text of a key of any type, such as "5" for an Int.
std::optional<std::string> Settings::GetOptional(const std::string& key) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) throw std::logic_error("unknown setting " + key);
    return it->second.value;
}

// An unset nullable key reads as 0; GetOptional tells it apart from a real 0.
int Settings::GetInt(const std::string& key) const {
    return ParseInt(Lookup(key, Type::Int).value.value_or("0")).value_or(0);
}

bool Settings::GetBool(const std::string& key) const {
    return ParseBool(Lookup(key, Type::Bool).value.value_or("false")).value_or(false);
}

double Settings::GetDouble(const std::string& key) const {
    return ParseDouble(Lookup(key, Type::Double).value.value_or("0")).value_or(0);
}

}  // namespace plat
