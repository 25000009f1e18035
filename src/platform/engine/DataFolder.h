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
// Reads a whole file; false when it does not exist or cannot be read.
bool readFile(const std::string& path, std::string& contents);

}  // namespace engine
