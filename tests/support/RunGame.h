#pragma once

#include <string>

namespace testing_support {

struct RunResult {
    int exitCode;
    std::string output;  // stdout and stderr together
};

// Runs the real program with these arguments (a shell-quoted string) and waits for it.
RunResult runGame(const std::string& args);

}  // namespace testing_support
