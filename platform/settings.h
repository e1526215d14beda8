#pragma once
// Keys, tokens and addresses. Three layers, later ones win: the built-in defaults (which
// also say what each key accepts), settings.json in the data folder, then --set KEY=VALUE.
// Every value is checked when it is applied, so the getters of a known key cannot fail.
// Values are never put into messages: they may be tokens.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/text_pattern.h"

namespace plat {

class Settings {
  public:
    // A settings file is a few kilobytes; a bigger one is refused, not read.
    static constexpr size_t kMaxFileBytes = 256 * 1024;
    // Longest text of a string key without a "max" of its own.
    static constexpr size_t kMaxTextLength = 2048;

    enum class Type { String, Int, Bool, Double };

    // The game's own defaults are in content/settings_defaults.h. `defaults_json`: {"KEY": {"type":
    // "string", "default": ..., "pattern": "...", "nullable": true, "min": 0, "max": 1}, ...}.
    // Nothing when the document is malformed.
    static std::optional<Settings> FromDefaults(std::string_view defaults_json, std::string* error);

    // A settings file: a JSON object of key -> value (string, number, bool, or null for a
    // nullable key). A missing file is fine. Unknown keys become warnings; a bad value or a
    // malformed file is an error and nothing of that file is applied.
    bool ApplyFile(const std::filesystem::path& file, std::vector<std::string>* warnings,
                   std::string* error);
    bool ApplyJson(std::string_view text, const std::string& origin,
                   std::vector<std::string>* warnings, std::string* error);
    // "KEY=VALUE" from the command line (VALUE may hold '='; "KEY=" gives the empty text).
    // An unknown key is an error here: it is a typo the user can fix at once.
    bool ApplyOverride(std::string_view assignment, std::string* error);
    bool Set(const std::string& key, const std::string& value, std::string* error);

    bool Has(const std::string& key) const { return keys_.count(key) != 0; }
    std::vector<std::string> Keys() const;
    std::optional<Type> TypeOf(const std::string& key) const;

    // Unknown keys and a getter of the wrong type are programming errors: std::logic_error.
    std::string GetString(const std::string& key) const;  // "" for an unset nullable key
    std::optional<std::string> GetOptional(const std::string& key) const;  // unset -> nothing
    int GetInt(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    double GetDouble(const std::string& key) const;

  private:
    struct Key {
        Type type = Type::String;
        bool nullable = false;
        std::string pattern;                         // whole-value pattern, for strings
        std::shared_ptr<const TextPattern> matcher;  // compiled once, shared by copies
        std::optional<double> min, max;
        std::optional<std::string> value;
    };
    bool Check(const std::string& name, const Key& key, const std::optional<std::string>& value,
               std::string* error) const;
    const Key& Lookup(const std::string& key, Type type) const;

    std::map<std::string, Key> keys_;
};

}  // namespace plat
