/*
 * Holds the settings document, with the default and the accepted values of each key, as text
 * compiled into the program, and turns it into a plat::Settings object on first use.
 * SettingsDefaultsJson hands out the text itself, and DefaultSettings parses that same text, so
 * both describe one set of keys. The parsed object is shared by all callers through a const
 * reference; a caller that wants other values has to change a copy.
 */
#include "content/settings_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Every key the game knows, its default and what it accepts. Each key is documented in
// docs/settings.md; a test keeps the two in step.
std::string_view SettingsDefaultsJson() {
    // In the raw string a backslash reaches the JSON parser as it stands, so a pattern needs only
    // JSON's own doubling: `\\.` here is `\.` in the regular expression. An optional group, as in
    // collector_url, is what lets the empty default match its own pattern.
    static constexpr std::string_view kJson = R"json({
  "APP_KEY": {"type": "string", "pattern": "[0-9a-f]{8}", "default": "5c3e9a1d"},
  "APP_TOKEN": {"type": "string", "pattern": "[0-9a-z]{12}", "default": "pr5k2m8q1x7d"},
  "TOKEN_open": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "op7x2k"},
  "TOKEN_ad": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "ad4m9r"},
  "TOKEN_noads": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "na3v8c"},
  "TOKEN_stage_end": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "se6t1w"},
  "TOKEN_deeplink": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "dl2h5j"},
  "TOKEN_packb": {"type": "string", "pattern": "[0-9a-z]{6}", "default": "pb9q4z"},
  "app_name": {"type": "string", "max": 100, "pattern": "[^\\x00-\\x1f\\x7f]{1,100}", "default": "R208_pawn5"},
  "install_check_url": {"type": "string", "max": 2048, "pattern": "https?://[^\\s?#]+",
                        "default": "https://install-check.pawnroll.invalid/check"},
  "collector_url": {"type": "string", "max": 2048, "pattern": "(https?://[^\\s#]+)?", "default": ""},
  "collector_queue_max_events": {"type": "int", "min": 1, "max": 1000000, "default": 10000},
  "collector_queue_max_bytes": {"type": "int", "min": 4096, "max": 1000000000,
                                "default": 10485760},
  "store_url": {"type": "string", "max": 2048, "pattern": "https?://[^\\s?#]+",
                "default": "https://store.pawnroll.invalid/app-details"},
  "package_id": {"type": "string", "max": 255, "pattern": "[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+",
                 "default": "com.pawnroll.game"},
  "http_connect_timeout_seconds": {"type": "double", "min": 0.1, "max": 600, "default": 10},
  "http_total_timeout_seconds": {"type": "double", "min": 0.1, "max": 3600, "default": 30},
  "attribution_network": {"type": "string", "nullable": true, "max": 200, "default": "Organic"},
  "advertising_id": {"type": "string", "nullable": true, "max": 200, "default": null},
  "ad_rewarded_fill_rate": {"type": "double", "min": 0, "max": 1, "default": 0.9},
  "ad_interstitial_fill_rate": {"type": "double", "min": 0, "max": 1, "default": 0.9},
  "ad_load_seconds": {"type": "double", "min": 0, "max": 600, "default": 2},
  "ad_countdown_seconds": {"type": "double", "min": 0, "max": 600, "default": 5},
  "ad_reward_confirmation": {"type": "string", "pattern": "before_close|after_close|never",
                             "default": "before_close"},
  "config_file": {"type": "string", "nullable": true, "max": 4096, "default": null}
})json";
    // The view points at static storage, so it stays valid for the whole run and nobody has to
    // free it.
    return kJson;
}

const plat::Settings& DefaultSettings() {
    // Built once per process: every session of an autoplay run starts from a copy.
    static const plat::Settings defaults = [] {
        std::string error;
        auto settings = plat::Settings::FromDefaults(SettingsDefaultsJson(), &error);
        if (!settings) {
            // Only a broken build gets here; the settings tests load this document.
            std::fprintf(stderr, "%s\n", error.c_str());
            // There is no object to return at this point, so the process ends here, after the
            // reason is printed, and callers of DefaultSettings need no error path.
            std::abort();
        }
        return *std::move(settings);
    }();
    return defaults;
}
