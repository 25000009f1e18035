#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/TestWorld.h"

using testing_support::TempDir;

// The real program where a file is expected and something else lies: a FIFO (reading it would
// wait for a writer for ever, and SIGTERM would do nothing), /dev/zero (never ends), a folder.
// The game reads none of them: it says the file cannot be read and goes on (a save or the
// games-service record is moved aside and the defaults used), or ends at once with code 2 for a
// file named on the command line (--validate names it in its file:entity:field: format and
// exits 1, as for any fault). A game that goes on still ends within a second of SIGTERM.
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    std::string outputFile;

    std::string output() const {
        std::ifstream in(outputFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

Child start(const std::vector<std::string>& args, const std::string& outputFile) {
    Child run{-1, outputFile};
    std::vector<std::string> argv{HOOKBRIDGE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    run.pid = ::fork();
    if (run.pid == 0) {
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return run;
}

// The exit code once the process has ended by `deadline`; -1 when it is still running.
int waitUntil(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Case {
    const char* name;
    // Plants the hostile file in `dir` (the data folder) and returns the flags naming it.
    std::function<std::vector<std::string>(TempDir& dir)> plant;
    const char* says;  // part of the line that tells of it
    bool playsOn;      // the game starts and plays until SIGTERM; otherwise it ends by itself
    int exitCode;      // when it ends by itself
};

void fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

class HostileFilesRunTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostileFilesRunTest, TheGameSaysSoAndEndsOnTime) {
    const Case& c = GetParam();
    TempDir data, output;
    std::vector<std::string> args = {"--headless", "--data-dir", data.path()};
    const std::vector<std::string> named = c.plant(data);
    args.insert(args.end(), named.begin(), named.end());
    Child run = start(args, output.file("out.txt"));
    ASSERT_GT(run.pid, 0);

    // Slow builds (the sanitizers) take seconds to reach the first frame.
    const auto told = Clock::now() + std::chrono::seconds(60);
    while (run.output().find(c.says) == std::string::npos && Clock::now() < told) {
        if (!c.playsOn) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!c.playsOn) {
        const int code = waitUntil(run.pid, told);
        if (code < 0) ::kill(run.pid, SIGKILL), ::waitpid(run.pid, nullptr, 0);
        EXPECT_EQ(code, c.exitCode) << "ends by itself\n" << run.output();
        EXPECT_NE(run.output().find(c.says), std::string::npos) << run.output();
        return;
    }
    ASSERT_NE(run.output().find(c.says), std::string::npos) << run.output();
    EXPECT_EQ(waitUntil(run.pid, Clock::now() + std::chrono::milliseconds(200)), -1)
        << "plays on after telling\n" << run.output();

    ::kill(run.pid, SIGTERM);
    const auto sent = Clock::now();
    const int code = waitUntil(run.pid, sent + std::chrono::seconds(1));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    if (code < 0) ::kill(run.pid, SIGKILL), ::waitpid(run.pid, nullptr, 0);
    EXPECT_EQ(code, 0) << "ended " << took << " ms after SIGTERM\n" << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    SpecialFiles, HostileFilesRunTest,
    ::testing::Values(
        Case{"ProfileAsALinkToDevZero",
             [](TempDir& d) {
                 std::filesystem::create_symlink("/dev/zero", d.file("player.dat"));
                 return std::vector<std::string>{};
             },
             "cannot be read (it is a character device, not a file); kept it as", true, 0},
        Case{"ProfileAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("player.dat"));
                 return std::vector<std::string>{};
             },
             "player.dat cannot be read (it is a FIFO, not a file); kept it as", true, 0},
        Case{"ProfileAsAFolder",
             [](TempDir& d) {
                 std::filesystem::create_directory(d.file("player.dat"));
                 return std::vector<std::string>{};
             },
             "player.dat cannot be read (it is a folder, not a file); kept it as", true, 0},
        Case{"ArmyFileAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("armyTrainedSwordman.dat"));
                 return std::vector<std::string>{};
             },
             "armyTrainedSwordman.dat cannot be read (it is a FIFO, not a file); kept it as", true, 0},
        Case{"GamesServiceRecordAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("gamesservice.json"));
                 return std::vector<std::string>{};
             },
             "gamesservice.json cannot be read (it is a FIFO, not a file); kept it as", true, 0},
        Case{"SceneAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("level.json"));
                 return std::vector<std::string>{"--scene", d.file("level.json")};
             },
             "level.json: cannot be read (it is a FIFO, not a file)", false, 2},
        Case{"SceneAsALinkToDevZero",
             [](TempDir& d) {
                 std::filesystem::create_symlink("/dev/zero", d.file("level.json"));
                 return std::vector<std::string>{"--scene", d.file("level.json")};
             },
             "level.json: cannot be read (it is a character device, not a file)", false, 2},
        Case{"InputScriptAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("input.json"));
                 return std::vector<std::string>{"--input", d.file("input.json")};
             },
             "input.json: cannot be read (it is a FIFO, not a file)", false, 2},
        Case{"InputScriptAsALinkToDevZero",
             [](TempDir& d) {
                 std::filesystem::create_symlink("/dev/zero", d.file("input.json"));
                 return std::vector<std::string>{"--input", d.file("input.json")};
             },
             "input.json: cannot be read (it is a character device, not a file)", false, 2},
        Case{"ValidatedFileAsAFifo",
             [](TempDir& d) {
                 fifo(d.file("level.json"));
                 return std::vector<std::string>{"--validate", d.file("level.json")};
             },
             "level.json::: cannot be read (it is a FIFO, not a file)", false, 1},
        Case{"ValidatedFileAsALinkToDevZero",
             [](TempDir& d) {
                 std::filesystem::create_symlink("/dev/zero", d.file("level.json"));
                 return std::vector<std::string>{"--validate", d.file("level.json")};
             },
             "level.json::: cannot be read (it is a character device, not a file)", false, 1},
        Case{"ValidatedFolder",
             [](TempDir& d) {
                 std::filesystem::create_directory(d.file("level.json"));
                 return std::vector<std::string>{"--validate", d.file("level.json")};
             },
             "level.json::: cannot be read (it is a folder, not a file)", false, 1}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
