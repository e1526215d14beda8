// What a session start spends on the settings: building them from the defaults document (each
// start did, compiling every pattern), against copying the set built once per process; and
// checking one address, with the pattern compiled once against std::regex compiled per check.
#include <benchmark/benchmark.h>

#include <regex>

#include "content/settings_defaults.h"
#include "platform/pure/text_pattern.h"

namespace {

void BM_SettingsFromDefaultsDocument(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::Settings::FromDefaults(SettingsDefaultsJson(), nullptr));
}
BENCHMARK(BM_SettingsFromDefaultsDocument);

void BM_SettingsCopyOfDefaults(benchmark::State& state) {
    for (auto _ : state) {
        plat::Settings s = DefaultSettings();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SettingsCopyOfDefaults);

const char* const kUrlPattern = "https?://[^\\s?#]+";
const std::string kUrl = "https://install-check.pawnroll.invalid/check";

void BM_UrlCheckTextPattern(benchmark::State& state) {
    static const auto pattern = plat::TextPattern::Compile(kUrlPattern, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern->Matches(kUrl));
}
BENCHMARK(BM_UrlCheckTextPattern);

void BM_UrlCheckRegexCompiledEachTime(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(std::regex_match(kUrl, std::regex(kUrlPattern)));
}
BENCHMARK(BM_UrlCheckRegexCompiledEachTime);

}  // namespace
