#pragma once

#include <cstddef>
#include <string>

namespace engine {

// What a file is read as. Each kind has the most bytes such a file may hold, so that a file
// swapped for something huge (a 200 MB record, a multi-gigabyte log someone named player.dat)
// is refused before any of it is held in memory. The bounds, and why each is what it is:
enum class FileKind {
    // The profile and the army records: the game writes a few hundred bytes (the profile with
    // every tutorial watched is under 200). 64 KiB leaves room for any hand edit.
    Save,
    // The desktop games service's record: nine identifiers' totals and at most 64 KiB of report
    // history (DesktopGamesService::kHistoryBytes). 1 MiB is ten times what it ever writes.
    GamesServiceRecord,
    // Scenes and level files: a load builds at most 20,000 entities (LoadContext::kMostEntities),
    // and an entity with its components takes about 400 bytes in our levels (Level 29: 98 in
    // 36 KB) and at most 1.1 KB in any of our files: 32 MiB holds 20,000 of the largest.
    Scene,
    // Templates under the same entity bound.
    Template,
    // Input scripts: about 60 bytes an event; an hour of dragging at 60 events a second is 13 MB.
    InputScript,
    // The small settings files of the assets: the build's scene list, the layer table, the audio
    // mixer, a sound's recipe. Ours are under 3 KB each.
    Settings,
};

// The most bytes a file of the kind may hold.
std::size_t mostBytesOf(FileKind kind);

enum class ReadStatus {
    Read,     // the whole file is in `contents`
    Missing,  // nothing at the path (a dangling link too)
    Refused,  // not a regular file, larger than its bound, or the system refused to read it
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    // For Refused: why, as the end of a sentence about the file ("it is a FIFO, not a file",
    // "it holds more than 64 KiB, the most a saved file may hold", "Permission denied").
    std::string problem;
    bool ok() const { return status == ReadStatus::Read; }
};

// The one way the game reads a file it did not just write itself: saves, scenes, templates, input
// scripts, the games-service record, settings, level files. Only a regular file is read (links
// to one are followed): a FIFO, a device such as /dev/zero, a folder or a socket is refused
// without reading a byte. Opening never waits for a FIFO's writer (O_NONBLOCK); the kind is
// checked on the open file (fstat), so nothing can be swapped in between. A file larger than
// its kind's bound is refused, also when it grows while being read.
FileRead readFile(const std::string& path, FileKind kind, std::string& contents);
// The same with a bound of its own (the sound cache knows the exact size a file must have).
FileRead readFileUpTo(const std::string& path, std::size_t mostBytes, const char* what, std::string& contents);

// "64 KiB", "16 MiB", "1200 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace engine
