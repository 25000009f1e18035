/*
 * Sends each log line to the innermost live LogCapture and, while echo is on, to stderr. All
 * levels pass through write(), whose lock keeps lines from different threads whole and in the same
 * order in both places. Captures form a stack linked through previous_, with g_capture as its top.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
bool g_echo = true;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
void Log::setEcho(bool echo) { g_echo = echo; }

void Log::write(LogLevel level, std::string_view text) {
    // Workers (sound making, the sound card's opening) write too.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    if (g_capture) g_capture->lines_.push_back({level, std::string(text)});
    // A string_view need not end in a null character, so the length is passed as the precision.
    if (g_echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
// Puts the outer capture back, which is right only if captures end in the reverse order of their
// creation, as scoped objects do.
LogCapture::~LogCapture() { g_capture = previous_; }

// The whole text must match; containsPart() is the one that accepts a fragment, and an empty
// fragment matches any line of the level.
bool LogCapture::contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

bool LogCapture::containsPart(LogLevel level, std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
}

int LogCapture::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace engine
