/*
 * Reads a whole regular file into a string under a byte bound, or says in words why it will not. A
 * kind is turned into a bound and a phrase for messages, and both go to readFileUpTo, which opens
 * the path, checks type and size on the open descriptor and then reads to the end. The caller's
 * string is assigned only on success, so after Missing or Refused it still holds what it held
 * before.
 */
#include "platform/engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

// Each phrase carries its own article because tooLarge sets it between "the most" and "may hold".
const char* nameOf(FileKind kind) {
    switch (kind) {
        case FileKind::Save: return "a saved file";
        case FileKind::GamesServiceRecord: return "the games-service record";
        case FileKind::Scene: return "a scene file";
        case FileKind::Template: return "a template";
        case FileKind::InputScript: return "an input script";
        case FileKind::Settings: return "a settings file";
    }
    return "a file";
}

// What is at the path instead of a file, in the words of a message.
const char* notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

FileRead refused(std::string problem) { return {ReadStatus::Refused, std::move(problem)}; }

std::string tooLarge(std::size_t mostBytes, const char* what) {
    return "it holds more than " + sizeText(mostBytes) + ", the most " + what + " may hold";
}

// Owns the descriptor, so each early return in readFileUpTo closes it. Not copyable: two owners
// would close the same number twice.
class OpenFile final {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::size_t mostBytesOf(FileKind kind) {
    switch (kind) {
        case FileKind::Save: return 64 * kKiB;
        case FileKind::GamesServiceRecord: return 1 * kMiB;
        case FileKind::Scene:
        case FileKind::Template: return 32 * kMiB;
        case FileKind::InputScript: return 16 * kMiB;
        case FileKind::Settings: return 1 * kMiB;
    }
    return 1 * kMiB;
}

std::string sizeText(std::size_t bytes) {
    // A unit is used only when it divides evenly, so the text is never rounded: 65536 gives "64
    // KiB", 1536 stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileRead readFile(const std::string& path, FileKind kind, std::string& contents) {
    return readFileUpTo(path, mostBytesOf(kind), nameOf(kind), contents);
}

FileRead readFileUpTo(const std::string& path, std::size_t mostBytes, const char* what, std::string& contents) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
    // O_NOCTTY: a terminal device named here must not become the game's controlling terminal.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) {
        // Only ENOENT counts as missing; a file that exists but may not be opened is Refused.
        if (errno == ENOENT) return {ReadStatus::Missing, {}};
        return refused(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refused(std::string("it is ") + notAFile(info.st_mode) + ", not a file");
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > mostBytes) return refused(tooLarge(mostBytes, what));

    // Read to the end rather than trusting the size: the file may change meanwhile. One byte more
    // than the bound is room enough to see that it grew past it.
    std::string text;
    // The spare byte leaves room for the read that returns 0 at the end, and keeps the buffer of
    // an empty file from having no length.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            if (text.size() > mostBytes) return refused(tooLarge(mostBytes, what));
            // Growth stops at one byte past the bound: with 65536 allowed, 101 grows to 4298,
            // 12692, 29480, 63056, then 65537, and filling that is refused above.
            text.resize(std::min(mostBytes + 1, text.size() * 2 + 4096));
        }
        const ssize_t n = ::read(file.fd(), text.data() + done, text.size() - done);
        // A signal came before any byte was read; done is unchanged, so the same read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refused(std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > mostBytes) return refused(tooLarge(mostBytes, what));
    text.resize(done);
    contents = std::move(text);
    return {ReadStatus::Read, {}};
}

}  // namespace engine
