#pragma once

#include <string>

namespace engine {

// The app's persistent data folder, without a trailing slash. Set once from the command line
// (--data-dir) or by a test; otherwise the platform's per-user folder (SDL_GetPrefPath).
const std::string& dataFolder();
void setDataFolder(std::string path);

// Writes the file through a temporary beside it ("<path>.tmp") and a rename, so a crash or a
// power loss mid-write leaves either the old file or the new one, never a torn one: the
// temporary is created afresh (never through a link planted under its name), written, flushed to
// the disk, renamed over the file, and the folder is flushed so the rename lasts. Returns false
// (and logs) on failure; the old file is then untouched. Writers that may run in several
// processes at once over one file (the sound cache) give a temporary suffix of their own.
bool writeFileAtomically(const std::string& path, const std::string& contents, const std::string& temporarySuffix = ".tmp");

// The steps of writeFileAtomically, for tests that make one of them fail.
enum class SaveStep { Open, Write, Flush, Rename };
// While set, the step fails as if the system had refused it. Tests only; nullptr clears it.
void failSaveStepForTesting(const SaveStep* step);

// Whether a file (or folder) is there. Never throws, not even for a name too long for the system.
bool fileExists(const std::string& path);
// Whether the data folder is a folder this process can create files in; when not, `reason`
// says why. Creates nothing that stays.
bool dataFolderWritable(std::string& reason);
// Runs that test on `folder` now and keeps its answer for the next dataFolderWritable, which
// takes it instead of testing again when the data folder is still `folder` (once; any later
// question tests afresh). The window's start runs it on its worker beside the making of the
// renderer: the test creates and deletes a file, 0.85 ms of the first frame on ext4. Whoever
// asks next must come after it has returned.
void checkDataFolderAhead(const std::string& folder);
// Moves a file that cannot be read as what it should hold out of the way, to "<path>.broken" (or
// ".broken.1", ".broken.2", ... when that is taken), so it can be recovered by hand. Returns the
// new path, or "" with `error` set when it could not be moved.
std::string moveAside(const std::string& path, std::string& error);
// Reads a whole regular file of at most 32 MiB (a scene's bound); false when it does not exist, is no regular file,
// is larger or cannot be read. Code that knows what it reads says so through readFile(path, kind,
// contents) of FileRead.h, which has the bound of that kind and says why a file was refused.
bool readFile(const std::string& path, std::string& contents);

}  // namespace engine
