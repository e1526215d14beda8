/*
 * Formats log lines and hands them out from one shared state made on first use. A line must pass
 * the enabled switch; it then goes to stderr if echo is on, to the sink if one is set, and last
 * into a bounded buffer that TakeLines empties.
 */
#include "engine/log.h"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
    bool enabled = true;
    bool echo = true;
    std::vector<std::string> lines;
    std::function<void(LogLevel, std::string_view)> sink;
};
LogState& State() {
    static LogState s;
    return s;
}
// Bound the buffer: a driver that never reads must not grow memory without end.
constexpr size_t kMaxLines = 10000;
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    if (!s.enabled) return;
    std::string line = std::string(LevelName(level)) + ": " + std::string(message);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // The sink gets the bare message and its level, without the "error: " prefix that the buffer
    // and stderr carry.
    if (s.sink) s.sink(level, message);
    // A full buffer drops its oldest line, so the latest 10000 remain.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin());
    s.lines.push_back(std::move(line));
}

void Log::SetEnabled(bool on) {
    State().enabled = on;
}
bool Log::Enabled() {
    return State().enabled;
}
std::vector<std::string> Log::TakeLines() {
    std::vector<std::string> out;
    out.swap(State().lines);
    return out;
}
void Log::SetEcho(bool on) {
    State().echo = on;
}
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) {
    State().sink = std::move(sink);
}
void Log::Reset() {
    State() = LogState{};
}

}  // namespace eng
