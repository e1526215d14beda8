/*
 * Checks the settings store: defaults with typed rules, then a JSON file, then KEY=VALUE
 * overrides, each layer winning over the one before. Most tests start from a fresh
 * DefaultSettings, apply good or bad input, and read the values back through the typed getters.
 * Input that breaks a rule must return false, explain itself in the error string and leave the
 * earlier values alone. Lengths, number ranges and the wording of errors are tested as closely as
 * the values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "content/settings_defaults.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode writes the bytes unchanged on every platform. The temporary stream closes at the end
// of the statement, so the file is complete when a test reads it.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(Settings, DefaultsHaveTheExpectedForms) {
    plat::Settings s = DefaultSettings();
    // regex_match has to match the whole string, so these patterns fix the exact length as well as
    // the characters.
    EXPECT_TRUE(std::regex_match(s.GetString("APP_KEY"), std::regex("[0-9a-f]{8}")));
    EXPECT_TRUE(std::regex_match(s.GetString("APP_TOKEN"), std::regex("[0-9a-z]{12}")));
    for (const char* t : {"TOKEN_open", "TOKEN_ad", "TOKEN_noads", "TOKEN_stage_end",
                          "TOKEN_deeplink", "TOKEN_packb"})
        EXPECT_TRUE(std::regex_match(s.GetString(t), std::regex("[0-9a-z]{6}"))) << t;
    EXPECT_EQ(s.GetString("attribution_network"), "Organic");
    // A setting without a value reads as nullopt, which differs from one set to empty text, as
    // collector_url is below.
    EXPECT_EQ(s.GetOptional("advertising_id"), std::nullopt);
    EXPECT_EQ(s.GetString("collector_url"), "");
    EXPECT_EQ(s.GetString("app_name"), "R208_pawn5");
    // Nothing the game reaches by default may be a real host.
    for (const char* url : {"install_check_url", "store_url"})
        EXPECT_NE(s.GetString(url).find(".invalid/"), std::string::npos) << url;
}

// Adding a default without describing it in the document fails here. The key is searched for with
// its backticks, so being part of a longer key's name does not count.
TEST(Settings, EveryKeyIsDocumented) {
    std::ifstream in(std::string(PAWNROLL_SOURCE_DIR) + "/docs/settings.md");
    ASSERT_TRUE(in);
    std::stringstream doc;
    doc << in.rdbuf();
    for (const std::string& key : DefaultSettings().Keys())
        EXPECT_NE(doc.str().find("`" + key + "`"), std::string::npos) << key;
}

TEST(Settings, FileThenCommandLineWin) {
    testsupport::TempDir dir;
    plat::Settings s = DefaultSettings();
    // The file mixes ordinary values with three special ones: an empty string, a null, and a key
    // that does not exist.
    WriteFile(dir.Path() / "settings.json", R"({"APP_KEY": "0a1b2c3d", "ad_load_seconds": 0.5,
        "advertising_id": "", "attribution_network": null, "no_such_key": 1})");
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(s.ApplyFile(dir.Path() / "settings.json", &warnings, &error)) << error;
    // An unknown key in a file only produces a warning and the other keys still apply. On the
    // command line it is an error, as a later test shows.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no_such_key"), std::string::npos);
    EXPECT_EQ(s.GetString("APP_KEY"), "0a1b2c3d");
    EXPECT_DOUBLE_EQ(s.GetDouble("ad_load_seconds"), 0.5);
    // Empty text is a value, while the null read on the next line takes away the default
    // "Organic".
    EXPECT_EQ(s.GetOptional("advertising_id"), std::optional<std::string>(""));
    EXPECT_EQ(s.GetOptional("attribution_network"), std::nullopt);

    ASSERT_TRUE(s.ApplyOverride("APP_KEY=ffffffff", &error)) << error;
    // The value contains a second equals sign. Only the first one separates key from value, so the
    // address has to come back whole.
    ASSERT_TRUE(s.ApplyOverride("collector_url=http://127.0.0.1:9/c?x=1", &error)) << error;
    ASSERT_TRUE(s.ApplyOverride("ad_reward_confirmation=never", &error)) << error;
    EXPECT_EQ(s.GetString("APP_KEY"), "ffffffff");
    EXPECT_EQ(s.GetString("collector_url"), "http://127.0.0.1:9/c?x=1");

    // A missing file is no error.
    EXPECT_TRUE(s.ApplyFile(dir.Path() / "absent.json", &warnings, &error));
}

TEST(Settings, BadValuesAreRefusedWithoutShowingThem) {
    struct Case {
        std::string assignment;
        std::string says;  // part of the error
    };
    // Most of the bad values contain the word SECRET, and the loop requires that it appears in no
    // error. The message may name the key and the rule but may not quote the value. 0a1b2c3 is one
    // digit short of the eight required, and the last entry has no equals sign at all.
    const Case cases[] = {
        {"APP_KEY=SECRETXX", "APP_KEY"},
        {"APP_KEY=0a1b2c3", "APP_KEY"},
        {"APP_TOKEN=SECRET-token", "APP_TOKEN"},
        {"TOKEN_open=SECRET", "TOKEN_open"},
        {"ad_rewarded_fill_rate=1.5", "between 0 and 1"},
        {"ad_rewarded_fill_rate=SECRET", "must be a number"},
        {"ad_load_seconds=nan", "must be a number"},
        {"install_check_url=SECRET://x", "install_check_url"},
        {"install_check_url=https://h/p?ifa=SECRET", "install_check_url"},
        {"ad_reward_confirmation=SECRET", "ad_reward_confirmation"},
        {"package_id=SECRET id", "package_id"},
        {"no_such_key=1", "unknown setting no_such_key"},
        {"APP_KEY", "KEY=VALUE"},
    };
    for (const Case& c : cases) {
        plat::Settings s = DefaultSettings();
        std::string before = s.GetString("APP_KEY"), error;
        EXPECT_FALSE(s.ApplyOverride(c.assignment, &error)) << c.assignment;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.assignment << " -> " << error;
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
        // A refused override leaves the setting as it was, including when the refused key is
        // APP_KEY itself.
        EXPECT_EQ(s.GetString("APP_KEY"), before);
    }
}

TEST(Settings, OverlongTextsAreRefusedBeforeTheyAreLookedAt) {
    // 30,000 characters overflowed the stack in the pattern check.
    for (size_t length : {30'000, 200'000}) {
        // Every string setting is tried, including those whose pattern this address would fail
        // anyway. Getting the length error for them too shows that the length is checked first.
        for (const std::string& key : DefaultSettings().Keys()) {
            plat::Settings s = DefaultSettings();
            if (s.TypeOf(key) != plat::Settings::Type::String) continue;
            const std::string value = "https://h/" + std::string(length, 'a');
            std::string error;
            EXPECT_FALSE(s.ApplyOverride(key + "=" + value, &error)) << key;
            EXPECT_NE(error.find("longer than"), std::string::npos) << key << ": " << error;
            const std::string file = "{\"" + key + "\": \"" + value + "\"}";
            // The warnings pointer may be null when the caller does not want them.
            EXPECT_FALSE(s.ApplyJson(file, "settings.json", nullptr, &error)) << key;
            EXPECT_NE(error.find("longer than"), std::string::npos) << key << ": " << error;
        }
    }
    // Up to its cap an address is fine.
    plat::Settings s = DefaultSettings();
    std::string error;
    const std::string longest = "https://h/" + std::string(2048 - 10, 'a');
    EXPECT_TRUE(s.ApplyOverride("collector_url=" + longest, &error)) << error;
    EXPECT_FALSE(s.ApplyOverride("collector_url=" + longest + "a", &error));
}

TEST(Settings, ABadFileChangesNothing) {
    // In the first three files a valid APP_KEY stands next to a bad entry, so a file applied value
    // by value would leave the key changed. The fourth is cut off in the middle and the last is
    // not an object.
    const std::string files[] = {
        R"({"APP_KEY": "0a1b2c3d", "ad_load_seconds": "soon"})",
        R"({"APP_KEY": "0a1b2c3d", "ad_load_seconds": true})",
        R"({"APP_KEY": "0a1b2c3d", "APP_TOKEN": null})",
        R"({"APP_KEY": "0a1b2c3d",)",
        R"(["APP_KEY"])",
    };
    for (const std::string& text : files) {
        plat::Settings s = DefaultSettings();
        std::string before = s.GetString("APP_KEY"), error;
        EXPECT_FALSE(s.ApplyJson(text, "settings.json", nullptr, &error)) << text;
        EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
        EXPECT_EQ(s.GetString("APP_KEY"), before) << text;
    }
}

TEST(Settings, ANumberBeyondADoubleIsNamedInTheError) {
    // A double ends near 1.8e308, so both numbers are out of range. The second sits inside an
    // array, where the parser meets it before the type of the setting matters.
    for (const char* text : {R"({"ad_load_seconds": 1e400})", R"({"ad_load_seconds": [-1e999]})"}) {
        plat::Settings s = DefaultSettings();
        std::string error;
        EXPECT_FALSE(s.ApplyJson(text, "settings.json", nullptr, &error)) << text;
        EXPECT_NE(error.find("settings.json: not JSON: "), std::string::npos) << error;
        EXPECT_NE(error.find("is outside the range of a number"), std::string::npos) << error;
    }
}

TEST(Settings, TypedGettersOfAFreshDocument) {
    std::string error;
    // A small document of its own keeps this test independent of the game's real settings.
    auto s = plat::Settings::FromDefaults(R"({
        "n": {"type": "int", "min": -5, "max": 5, "default": -3},
        "b": {"type": "bool", "default": true},
        "t": {"type": "string", "default": "x"}})",
                                          &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->GetInt("n"), -3);
    EXPECT_TRUE(s->GetBool("b"));
    // 5 is the maximum itself, so the bounds are inclusive. The text "false" is accepted for a
    // bool, even in JSON.
    EXPECT_TRUE(s->ApplyJson(R"({"n": 5, "b": "false"})", "f", nullptr, &error)) << error;
    EXPECT_EQ(s->GetInt("n"), 5);
    EXPECT_FALSE(s->GetBool("b"));
    // These fail in turn for being above the maximum, a fraction, empty, led by a space, and two
    // spellings of true that are not accepted.
    for (const char* bad : {"n=6", "n=1.5", "n=", "n= 1", "b=yes", "b=1"})
        EXPECT_FALSE(s->ApplyOverride(bad, &error)) << bad;
    // Asking for the wrong type or an unknown name is a programming error, so it throws instead of
    // returning a fallback.
    EXPECT_THROW(s->GetInt("t"), std::logic_error);
    EXPECT_THROW(s->GetString("missing"), std::logic_error);
    // A default that breaks its own rule is a broken document.
    EXPECT_FALSE(plat::Settings::FromDefaults(
        R"({"k": {"type": "string", "pattern": "[a-z]+", "default": "X"}})", &error));
    EXPECT_FALSE(
        plat::Settings::FromDefaults(R"({"k": {"type": "colour", "default": 1}})", &error));
}

}  // namespace
