#pragma once
// The error log. The game may switch it off and on (the deep-link receiver does so around
// one line); while it is off nothing is recorded. Lines go to stderr and to a buffer the
// automation driver reads.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // The switch the game itself flips.
    static void SetEnabled(bool on);
    static bool Enabled();

    // Lines since the last TakeLines(), oldest first, as "error: text" / "warning: ..." / "info:
    // ...".
    static std::vector<std::string> TakeLines();
    // Mirror to stderr (on by default; tests and the driver turn it off).
    static void SetEcho(bool on);
    // Extra sink, e.g. a desktop log file; empty to remove.
    static void SetSink(std::function<void(LogLevel, std::string_view)> sink);
    static void Reset();  // enabled, no lines, echo on, no sink

    static const char* LevelName(LogLevel level);
};

}  // namespace eng
