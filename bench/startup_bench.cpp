// Start of the real program on the main menu, and what it holds against.
//   BM_FirstFrame_Window: `hookbridge --frames 1 --report-first-frame` in a window against
//     sdl_first_frame (bench/minimal), a program that opens a window of the same size through the
//     same SDL renderer and presents one cleared frame, taking turns in the same run. Both print
//     when their first present returned on the monotonic clock; the time counted is from a
//     timestamp the child takes right before exec to that line. game/sdl is the ratio of medians.
//   BM_FirstFrame_Headless: the game alone without a window (no limit to hold it against).
//   BM_MenuPeak_*: the peak resident memory (ru_maxrss) of the whole process over seconds on the
//     main menu, not one frame: music and sounds made, text drawn, the renderer's textures filled.
// Windowed figures need a display (run under xvfb-run; SDL_AUDIODRIVER is set to dummy for the
// children; the bench holds a connection to the X server meanwhile). All runs share a cache
// folder (XDG_CACHE_HOME) that an untimed run of each program filled first: no shader compiled
// before by the GL driver is a cost of the driver's first run on a machine, not of a start.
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

// Runs the program (argv[0]) with the environment of a start; its output is read for the line
// of its first frame.
Run runProgram(std::vector<std::string> all, const std::string& cacheDir) {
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

constexpr int kWidth = 1280, kHeight = 720;

Run runGame(const std::vector<std::string>& args, const std::string& dataDir, const std::string& cacheDir) {
    std::vector<std::string> all{HOOKBRIDGE_BINARY, "--data-dir", dataDir, "--report-first-frame"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(std::move(all), cacheDir);
}

Run runMinimal(const std::string& cacheDir) {
    return runProgram({HOOKBRIDGE_MINIMAL_SDL_BINARY, std::to_string(kWidth), std::to_string(kHeight)}, cacheDir);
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

void skipAll(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    for (auto _ : state) {
    }
}

const std::vector<std::string> kOneWindowedFrame{"--frames", "1", "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)};

// The game and the minimal SDL program in turns, each iteration one start of each.
void firstFrameAgainstSdl(benchmark::State& state) {
    const fs::path dataDir = freshFolder("start-data");
    const fs::path cache = freshFolder("start-cache");
    if (!runGame(kOneWindowedFrame, dataDir.string(), cache.string()).ok || !runMinimal(cache.string()).ok) {
        skipAll(state, "the game or the minimal SDL program did not run");
        return;
    }
    std::vector<double> game, sdl;
    for (auto _ : state) {
        const Run g = runGame(kOneWindowedFrame, dataDir.string(), cache.string());
        const Run m = runMinimal(cache.string());
        if (!g.ok || !m.ok || g.firstFrameMillis < 0 || m.firstFrameMillis < 0) {
            state.SkipWithError("a start did not report its first frame");
            break;
        }
        state.SetIterationTime(g.firstFrameMillis * 1e-3);
        game.push_back(g.firstFrameMillis);
        sdl.push_back(m.firstFrameMillis);
    }
    if (!game.empty()) {
        state.counters["starts_each"] = static_cast<double>(game.size());
        state.counters["game_ms"] = median(game);
        state.counters["sdl_ms"] = median(sdl);
        state.counters["game_min_ms"] = *std::min_element(game.begin(), game.end());
        state.counters["sdl_min_ms"] = *std::min_element(sdl.begin(), sdl.end());
        state.counters["game/sdl"] = median(game) / median(sdl);
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove_all(cache, ec);
}

void firstFrameHeadless(benchmark::State& state) {
    const fs::path dataDir = freshFolder("start-data");
    const fs::path cache = freshFolder("start-cache");
    const std::vector<std::string> args{"--headless", "--frames", "1"};
    std::vector<double> firstFrames;
    for (auto _ : state) {
        const Run run = runGame(args, dataDir.string(), cache.string());
        if (!run.ok || run.firstFrameMillis < 0) {
            state.SkipWithError("the game did not report its first frame");
            break;
        }
        state.SetIterationTime(run.firstFrameMillis * 1e-3);
        firstFrames.push_back(run.firstFrameMillis);
    }
    if (!firstFrames.empty()) state.counters["first_frame_ms"] = median(firstFrames);
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove_all(cache, ec);
}

// Seconds on the main menu; the peak over the whole run.
void menuPeak(benchmark::State& state, std::vector<std::string> args) {
    const fs::path dataDir = freshFolder("start-data");
    const fs::path cache = freshFolder("start-cache");
    const double seconds = static_cast<double>(state.range(0));
    args.insert(args.end(), {"--seconds", std::to_string(seconds)});
    double peak = 0;
    for (auto _ : state) {
        const Run run = runGame(args, dataDir.string(), cache.string());
        if (!run.ok) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(run.millis * 1e-3);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["seconds_on_menu"] = seconds;
    state.counters["peak_MB"] = peak;
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::remove_all(cache, ec);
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

void BM_FirstFrame_Headless(benchmark::State& state) { firstFrameHeadless(state); }
BENCHMARK(BM_FirstFrame_Headless)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_FirstFrame_Window(benchmark::State& state) {
    if (haveDisplay(state)) firstFrameAgainstSdl(state);
}
BENCHMARK(BM_FirstFrame_Window)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_MenuPeak_Headless(benchmark::State& state) { menuPeak(state, {"--headless"}); }
BENCHMARK(BM_MenuPeak_Headless)->Arg(10)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MenuPeak_Window(benchmark::State& state) {
    if (haveDisplay(state)) menuPeak(state, {"--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
}
BENCHMARK(BM_MenuPeak_Window)->Arg(10)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
