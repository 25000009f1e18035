/*
 * Replays stored inputs through the fuzz targets' own functions as ordinary tests, one test
 * instance per target. A Target ties a directory name to a feed function; inputsOf lists that
 * directory and the test feeds each file in a new world. The test asserts nothing about the
 * result, so an input passes by returning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "support/TestWorld.h"

// Every input that ever crashed a fuzz target (fuzz/regressions/<target>/, see fuzz/README.md)
// is fed again, through the same function, on every test run: plain and under the sanitizers.
namespace {

namespace fs = std::filesystem;

// The name is both the directory under regressions and the test's suffix, so it may hold only
// letters, digits and underscores, as in "input_script".
struct Target {
    const char* name;
    void (*feed)(const std::uint8_t*, std::size_t);
};

class FuzzRegressionTest : public ::testing::TestWithParam<Target> {};

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(std::string(HOOKBRIDGE_FUZZ_DIR) + "/regressions/" + target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_P(FuzzRegressionTest, EveryKeptInputRunsWithoutACrash) {
    const Target& target = GetParam();
    const std::vector<fs::path> inputs = inputsOf(target.name);
    // Without this, an empty directory would pass with nothing run.
    ASSERT_FALSE(inputs.empty()) << "fuzz/regressions/" << target.name << " holds the inputs";
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        // Built anew for each input, so one input's leftovers in the world cannot affect the next.
        testing_support::TestWorld tw;
        std::ifstream in(input, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest,
                         ::testing::Values(Target{"scene", fuzzing::sceneFile}, Target{"saves", fuzzing::saveFiles},
                                           Target{"input_script", fuzzing::inputScript},
                                           Target{"games_service", fuzzing::gamesServiceRecord},
                                           Target{"sound_cache", fuzzing::soundCacheFile},
                                           Target{"shared_level", fuzzing::sharedLevel}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
