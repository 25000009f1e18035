#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// The game's three log levels. Lines go to stderr; a LogCapture in scope also records them,
// so tests can assert the exact texts the game promises.
class Log final {
public:
    Log() = delete;
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);
    // Silences stderr output (the capture still records); tests that expect errors use it.
    static void setEcho(bool echo);
};

// Records every line logged while it lives. Captures nest: the innermost one records.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(LogLevel level, std::string_view text) const;
    // Any line of that level with `part` in it (for texts that carry paths or numbers).
    bool containsPart(LogLevel level, std::string_view part) const;
    int count(LogLevel level, std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
