// Start of the real program on the main menu: `hookbridge --frames 1 --report-first-frame`.
// Three figures per run:
//   - first_frame_ms: from a timestamp the child takes right before exec to the return of the
//     first frame's present, which the program prints on the monotonic clock (the same clock);
//   - fork to exit (the benchmark's own time): the whole run, shutdown included, an upper bound;
//   - peak_MB: the kernel's peak resident size of the child (ru_maxrss).
// Headless always; windowed too when a display is there (run under xvfb-run, SDL_AUDIODRIVER is
// set to dummy for the child; the bench holds a connection to the X server meanwhile). "Cold"
// runs get an empty cache folder each (XDG_CACHE_HOME: no sound made before, no shader compiled
// before by the GL driver); "warm" runs share one that a first, untimed run filled.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
    double millis = 0;            // fork to exit
    double firstFrameMillis = -1;  // exec to the first present; -1: not reported
    double peakMegabytes = 0;
    bool ok = false;
};

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The child's first line is its exec time, written by the bench; the program's own line follows.
std::optional<double> firstFrameMillis(const std::string& output) {
    double execAt = 0, presentedAt = 0;
    const std::size_t line = output.find("First frame ");
    if (std::sscanf(output.c_str(), "exec at %lf", &execAt) != 1 || line == std::string::npos) return std::nullopt;
    const std::size_t at = output.find(" at ", line);
    if (at == std::string::npos || std::sscanf(output.c_str() + at, " at %lf", &presentedAt) != 1) return std::nullopt;
    return (presentedAt - execAt) * 1000.0;
}

Run runGame(const std::vector<std::string>& args, const std::string& dataDir, const std::string& cacheDir) {
    std::vector<std::string> all{HOOKBRIDGE_BINARY, "--data-dir", dataDir, "--frames", "1", "--report-first-frame"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::freopen("/dev/null", "w", stderr);
        const std::string stamp = "exec at " + std::to_string(monotonicSeconds()) + "\n";
        if (::write(STDOUT_FILENO, stamp.data(), stamp.size()) < 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return {};
    Run run;
    run.millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (const std::optional<double> first = firstFrameMillis(output)) run.firstFrameMillis = *first;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

fs::path freshFolder(const std::string& what) {
    static int made = 0;
    const fs::path dir =
        fs::temp_directory_path() / ("hookbridge-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

enum class Cache { Cold, Warm };

void measure(benchmark::State& state, const std::vector<std::string>& args, Cache cache) {
    const fs::path dataDir = freshFolder("start-data");
    const fs::path warmCache = freshFolder("start-cache");
    if (cache == Cache::Warm && !runGame(args, dataDir.string(), warmCache.string()).ok) {
        state.SkipWithError("the game did not run");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<double> firstFrames, wholeRuns;
    double peak = 0;
    for (auto _ : state) {
        const fs::path cacheDir = cache == Cache::Cold ? freshFolder("start-cache") : warmCache;
        const Run run = runGame(args, dataDir.string(), cacheDir.string());
        if (cache == Cache::Cold) {
            std::error_code ec;
            fs::remove_all(cacheDir, ec);
        }
        if (!run.ok || run.firstFrameMillis < 0) {
            state.SkipWithError(run.ok ? "the game did not report its first frame" : "the game did not run");
            break;
        }
        state.SetIterationTime(run.millis * 1e-3);
        firstFrames.push_back(run.firstFrameMillis);
        wholeRuns.push_back(run.millis);
        peak = std::max(peak, run.peakMegabytes);
    }
    if (!firstFrames.empty()) {
        state.counters["first_frame_ms"] = median(firstFrames);
        state.counters["first_frame_min_ms"] = *std::min_element(firstFrames.begin(), firstFrames.end());
        state.counters["to_exit_ms"] = median(wholeRuns);
        state.counters["peak_MB"] = peak;
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove_all(warmCache, ec);
}

// A desktop's X server always has other clients (the window manager, panels), so one start of the
// game never waits for the server to get over the last one. Xvfb with the game as its only client
// resets itself each time the game exits, and the next start waits 25-30 ms for that at its first
// connection. The bench stays connected while it runs, as a desktop would (libX11 is opened at run
// time: SDL has it on every X11 machine, and the build needs no X11 headers for it).
class XClientHold final {
public:
    XClientHold() {
        library_ = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        using Open = void* (*)(const char*);
        if (auto open = reinterpret_cast<Open>(::dlsym(library_, "XOpenDisplay"))) display_ = open(nullptr);
    }
    ~XClientHold() {
        using Close = int (*)(void*);
        if (display_)
            if (auto close = reinterpret_cast<Close>(::dlsym(library_, "XCloseDisplay"))) close(display_);
        if (library_) ::dlclose(library_);
    }
    XClientHold(const XClientHold&) = delete;
    XClientHold& operator=(const XClientHold&) = delete;

private:
    void* library_ = nullptr;
    void* display_ = nullptr;
};

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) {
        static XClientHold hold;
        return true;
    }
    state.SkipWithError("no display: run under xvfb-run for the windowed figures");
    for (auto _ : state) {
    }
    return false;
}

void BM_StartToFirstFrame_Headless(benchmark::State& state) { measure(state, {"--headless"}, Cache::Warm); }
BENCHMARK(BM_StartToFirstFrame_Headless)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame_Window_Cold(benchmark::State& state) {
    if (haveDisplay(state)) measure(state, {}, Cache::Cold);
}
BENCHMARK(BM_StartToFirstFrame_Window_Cold)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame_Window_Warm(benchmark::State& state) {
    if (haveDisplay(state)) measure(state, {}, Cache::Warm);
}
BENCHMARK(BM_StartToFirstFrame_Window_Warm)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
