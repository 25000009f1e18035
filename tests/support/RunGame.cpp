/*
 * Runs the built game through the shell and returns its exit code and combined output.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

RunResult runGame(const std::string& args) {
    // The arguments go to the shell as they are, so callers quote them themselves.
    const std::string command = std::string("'") + HOOKBRIDGE_BINARY + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A program ended by a signal has no exit code and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace testing_support
