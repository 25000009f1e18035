// Start to first frame and peak memory of the real program on the main menu: `hookbridge
// --frames 1`, timed from the fork to the exit after its first frame (so an upper bound of the
// time to the first frame) and measured by the kernel's peak resident size of the child. Headless
// always; windowed too when a display is there (run under xvfb-run, with SDL_AUDIODRIVER=dummy).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Run {
    double millis = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

Run runGame(const std::vector<std::string>& args, const std::string& dataDir) {
    std::vector<std::string> all{HOOKBRIDGE_BINARY, "--data-dir", dataDir, "--frames", "1"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return {};
    Run run;
    run.millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("hookbridge-start-" + std::to_string(::getpid()))).string();
    double peak = 0;
    for (auto _ : state) {
        const Run run = runGame(args, dataDir);
        if (!run.ok) {
            state.SkipWithError("the game did not run");
            break;
        }
        state.SetIterationTime(run.millis * 1e-3);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void BM_StartToFirstFrame_Headless(benchmark::State& state) { measure(state, {"--headless"}); }
BENCHMARK(BM_StartToFirstFrame_Headless)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame_Window(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run for the windowed figures");
        for (auto _ : state) {
        }
        return;
    }
    measure(state, {});
}
BENCHMARK(BM_StartToFirstFrame_Window)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
