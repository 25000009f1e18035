#include "platform/engine/DataFolder.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"
#endif

namespace engine {

namespace {
std::string g_folder;
bool g_folderSet = false;

std::string platformFolder() {
    char* pref = SDL_GetPrefPath("hookbridge", "hookbridge");
    if (!pref) {
        Log::warning(std::string("No per-user data folder: ") + SDL_GetError() + "; saving in the working folder");
        return ".";
    }
    std::string path(pref);
    SDL_free(pref);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}
}  // namespace

const std::string& dataFolder() {
    if (!g_folderSet) setDataFolder(platformFolder());
    return g_folder;
}

void setDataFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    g_folder = std::move(path);
    g_folderSet = true;
}

namespace {
const SaveStep* g_failingStep = nullptr;

bool failing(SaveStep step) { return g_failingStep && *g_failingStep == step; }

// Writes all of it, going on after a partial write or an interruption.
bool writeAll(int fd, const std::string& contents) {
    if (failing(SaveStep::Write)) {
        // Half the file reaches the disk first, as when the disk fills up mid-write.
        if (::write(fd, contents.data(), contents.size() / 2) < 0) return false;
        errno = EIO;
        return false;
    }
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file at `temp`, created by this call: O_EXCL refuses anything already there and
// O_NOFOLLOW a symbolic link, so a link planted under the name cannot send the save elsewhere.
// A temporary left by an earlier run that was killed mid-save is removed first (unlink removes a
// link itself, never what it points to).
int createTemporary(const std::string& temp) {
    if (failing(SaveStep::Open)) {
        errno = EACCES;
        return -1;
    }
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), kFlags, 0644);
    return fd;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only lasting once the folder's entry is on the disk too. A failure here comes
// after the new file is in place, so it is reported and the save still counts.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) Log::warning("Cannot flush the folder " + folder + ": " + std::strerror(errno));
    ::close(fd);
}
}  // namespace

void failSaveStepForTesting(const SaveStep* step) { g_failingStep = step; }

bool writeFileAtomically(const std::string& path, const std::string& contents, const std::string& temporarySuffix) {
    const std::string temp = path + temporarySuffix;
    const int fd = createTemporary(temp);
    if (fd < 0) {
        Log::error("Cannot write " + temp + ": " + std::strerror(errno));
        return false;
    }
    int problem = 0;
    if (!writeAll(fd, contents)) problem = errno ? errno : EIO;
    else if (failing(SaveStep::Flush)) problem = EIO;
    else if (::fsync(fd) != 0) problem = errno;
    if (::close(fd) != 0 && problem == 0) problem = errno;
    if (problem != 0) {
        Log::error("Cannot write " + temp + ": " + std::strerror(problem));
        ::unlink(temp.c_str());
        return false;
    }
    if (failing(SaveStep::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (failing(SaveStep::Rename)) errno = EACCES;
        Log::error("Cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folderOf(path));
#ifdef __EMSCRIPTEN__
    web::persistDataFolder();  // from the page's memory into the browser's storage
#endif
    return true;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

namespace {
struct FolderCheck {
    std::string folder;
    bool writable = false;
    std::string reason;
};
std::optional<FolderCheck> g_checkedAhead;

bool folderWritable(const std::string& folder, std::string& reason) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        reason = folder + " does not exist and cannot be created";
        return false;
    }
    if (!std::filesystem::is_directory(status)) {
        reason = folder + " is not a folder";
        return false;
    }
    // Trying is the only sure test: permissions, a read-only mount, a full disk.
    const std::string probe = folder + "/.write-test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
        reason = folder + " cannot be written: " + std::strerror(errno);
        return false;
    }
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return true;
}
}  // namespace

void checkDataFolderAhead(const std::string& folder) {
    FolderCheck check{folder, false, {}};
    check.writable = folderWritable(folder, check.reason);
    g_checkedAhead = std::move(check);
}

bool dataFolderWritable(std::string& reason) {
    const std::string& folder = dataFolder();
    if (g_checkedAhead) {
        const FolderCheck check = std::move(*g_checkedAhead);
        g_checkedAhead.reset();
        if (check.folder == folder) {
            if (!check.writable) reason = check.reason;
            return check.writable;
        }
    }
    return folderWritable(folder, reason);
}

std::string moveAside(const std::string& path, std::string& error) {
    std::error_code ec;
    std::string aside = path + ".broken";
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = path + ".broken." + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return aside;
}

bool readFile(const std::string& path, std::string& contents) {
    return readFile(path, FileKind::Scene, contents).ok();
}

}  // namespace engine
