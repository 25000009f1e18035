/*
 * Reads the monotonic clock and works out the age of this process. For the age, startTicks() takes
 * the start time out of the text of /proc/self/stat, and millisSinceStart() turns those ticks into
 * seconds and subtracts them from the boot-time clock. Whatever cannot be read or parsed yields an
 * empty optional rather than a guessed number.
 */
#include "platform/engine/ProcessClock.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

namespace {
// Fields after the name: state is field 3, the start time field 22.
constexpr int kStartTimeAfterName = 22 - 2;
}  // namespace

double ProcessClock::monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::optional<std::uint64_t> ProcessClock::startTicks(std::string_view line) {
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string_view::npos) return std::nullopt;
    std::size_t pos = nameEnd + 1;
    // The first pass stands on field 3, so the twentieth, with index 19, stands on field 22.
    for (int field = 0; field < kStartTimeAfterName; ++field) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        const std::size_t end = line.find(' ', pos);
        if (pos >= line.size()) return std::nullopt;
        if (field == kStartTimeAfterName - 1) {
            // The wanted field may end the line, with no space after it.
            const std::size_t last = end == std::string_view::npos ? line.size() : end;
            std::uint64_t ticks = 0;
            const auto [ptr, ec] = std::from_chars(line.data() + pos, line.data() + last, ticks);
            // The number must fill the whole field: trailing characters, a minus sign or an
            // overflow all count as no answer.
            if (ec != std::errc{} || ptr != line.data() + last) return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos) return std::nullopt;
        pos = end;
    }
    return std::nullopt;
}

std::optional<double> ProcessClock::millisSinceStart() {
#if defined(__linux__)
    std::ifstream file("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // If the file could not be opened the line is empty, has no ")" and gives no ticks.
    const std::optional<std::uint64_t> ticks = startTicks(line);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The start time counts from boot, suspended time included: the boot-time clock.
    if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    // With 100 ticks per second, 1234 ticks mean a start 12.34 s after boot; at 12.50 s the result
    // is about 160 ms.
    const double started = static_cast<double>(*ticks) / static_cast<double>(perSecond);
    const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
    return since * 1000.0;
#else
    return std::nullopt;
#endif
}

}  // namespace engine
