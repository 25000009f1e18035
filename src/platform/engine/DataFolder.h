#pragma once

#include <string>

namespace engine {

// The app's persistent data folder, without a trailing slash. Set once from the command line
// (--data-dir) or by a test; otherwise the platform's per-user folder (SDL_GetPrefPath).
const std::string& dataFolder();
void setDataFolder(std::string path);

// Writes the file through a temporary beside it and a rename, so a crash mid-write leaves
// either the old file or the new one, never a torn one. Returns false (and logs) on failure.
bool writeFileAtomically(const std::string& path, const std::string& contents);
// Moves a file that cannot be read as what it should hold out of the way, to "<path>.broken" (or
// ".broken.1", ".broken.2", ... when that is taken), so it can be recovered by hand. Returns the
// new path, or "" with `error` set when it could not be moved.
std::string moveAside(const std::string& path, std::string& error);
// Reads a whole file; false when it does not exist or cannot be read.
bool readFile(const std::string& path, std::string& contents);

}  // namespace engine
