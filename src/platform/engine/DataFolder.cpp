#include "DataFolder.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Log.h"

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

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    const std::string temp = path + ".tmp";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            Log::error("Cannot write " + temp);
            return false;
        }
        const bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
        const bool flushed = std::fflush(f) == 0;
        const bool closed = std::fclose(f) == 0;
        if (!written || !flushed || !closed) {
            Log::error("Cannot write " + temp);
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::error("Cannot replace " + path + ": " + ec.message());
        std::remove(temp.c_str());
        return false;
    }
    return true;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    contents = ss.str();
    return true;
}

}  // namespace engine
