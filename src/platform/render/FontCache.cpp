#include "platform/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/LateLibraries.h"

namespace engine {

namespace {
constexpr int kLargestSize = 512;
constexpr std::size_t kMostOpenFonts = 48;         // zooming makes new sizes; old ones are let go
constexpr std::size_t kMostFontBytes = 32u << 20;  // the bundled ones are under 1 MB each

class OpenFonts final {
public:
    ~OpenFonts() { closeAll(); }

    void prepare() {
        if (!started()) return;
        for (const bool bold : {false, true}) bytesOf(FontCache::fontFile(bold));
    }

    TTF_Font* get(int size, bool bold) {
        if (!started()) return nullptr;
        const auto key = std::make_pair(size, bold);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        if (fonts_.size() >= kMostOpenFonts) closeFonts();
        const std::string file = FontCache::fontFile(bold);
        TTF_Font* font = open(file, size);
        if (!font && !warned_[bold]) {
            warned_[bold] = true;
            Log::warning("Cannot open the font " + file + ": " + SDL_GetError());
        }
        if (font) fonts_.emplace(key, font);
        return font;
    }

private:
    // Every size of a weight opens from one copy of its file in memory. Opened by name, each size
    // read the file again through SDL's stream, and FreeType reads a face in small pieces, each a
    // seek and a read of the file: thousands of system calls for the main menu's first frame, a
    // fifth of the time its text takes. A file that cannot be read here is left to SDL_ttf, which
    // says why it cannot open it either.
    TTF_Font* open(const std::string& file, int size) {
        const std::string* bytes = bytesOf(file);
        if (!bytes) return ttf_->openFont(file.c_str(), size);
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        return stream ? ttf_->openFontRW(stream, 1, size) : nullptr;  // the font closes its stream
    }

    // The file's bytes, read on first use; nullptr when it cannot be read.
    const std::string* bytesOf(const std::string& file) {
        if (auto it = files_.find(file); it != files_.end()) return &it->second;
        std::string bytes;
        if (!readFileUpTo(file, kMostFontBytes, "a font", bytes).ok() || bytes.empty()) return nullptr;
        return &files_.emplace(file, std::move(bytes)).first->second;
    }

    bool started() {
        if (!initTried_) {
            initTried_ = true;
            std::string problem;
            ttf_ = ttfApi(&problem);
            initDone_ = ttf_ && ttf_->init() == 0;
            if (ttf_ && !initDone_) problem = SDL_GetError();
            if (!initDone_) Log::warning("Text cannot be drawn: " + problem);
        }
        return initDone_;
    }
    void closeFonts() {
        for (auto& [key, font] : fonts_) ttf_->closeFont(font);
        fonts_.clear();
    }
    void closeAll() {
        closeFonts();
        if (initDone_) ttf_->quit();
    }

    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    // By file: a test may switch to assets of its own. Freed only after closeAll() has closed
    // every font reading from it.
    std::map<std::string, std::string> files_;
    const TtfApi* ttf_ = nullptr;  // while initDone_
    bool initTried_ = false;
    bool initDone_ = false;
    bool warned_[2] = {false, false};
};

OpenFonts& openFonts() {
    static OpenFonts fonts;
    return fonts;
}
}  // namespace

void FontCache::prepare() { openFonts().prepare(); }

std::string FontCache::fontFile(bool bold) {
    const std::string name = std::string("/fonts/") + (bold ? kBoldName : kRegularName);
    const std::string inUse = Resources::root() + name;
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(inUse, error)) return inUse;
    const std::string ofTheBuild = HOOKBRIDGE_ASSETS_DIR + name;
    if (std::filesystem::is_regular_file(ofTheBuild, error)) return ofTheBuild;
    return inUse;  // missing everywhere: the warning names the file the assets should hold
}

int FontCache::pixelSize(float size) {
    // Written as a negation so that NaN also ends up as 1.
    if (!(size >= 1.0f)) return 1;
    return std::min(kLargestSize, static_cast<int>(std::lround(size)));
}

TTF_Font* FontCache::font(float size, bool bold) { return openFonts().get(pixelSize(size), bold); }

float FontCache::lineHeight(float size, bool bold) {
    if (TTF_Font* f = font(size, bold)) {
        // At tiny sizes the font's line skip is rounded to whole pixels: scale from the asked size.
        return static_cast<float>(ttfApi()->fontLineSkip(f)) * size / static_cast<float>(pixelSize(size));
    }
    return size * 1.17f;
}

float FontCache::lineWidth(std::string_view line, float size, bool bold) {
    if (line.empty()) return 0.0f;
    if (TTF_Font* f = font(size, bold)) {
        int w = 0, h = 0;
        const std::string text(line);
        if (ttfApi()->sizeUTF8(f, text.c_str(), &w, &h) == 0)
            return static_cast<float>(w) * size / static_cast<float>(pixelSize(size));
    }
    return static_cast<float>(line.size()) * size * (bold ? 0.66f : 0.6f);
}

Vec2 FontCache::measure(std::string_view text, float size, bool bold) {
    // lines() returns one empty line for empty text, which would otherwise count as a line of
    // height.
    if (text.empty()) return {};
    float width = 0.0f;
    const auto all = lines(text);
    for (const std::string_view line : all) width = std::max(width, lineWidth(line, size, bold));
    return {width, lineHeight(size, bold) * static_cast<float>(all.size())};
}

SurfacePtr FontCache::renderWhite(std::string_view line, float size, bool bold) {
    TTF_Font* face = font(size, bold);
    if (!face || line.empty()) return nullptr;
    const std::string text(line);
    return SurfacePtr(ttfApi()->renderUTF8Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255}));
}

std::vector<std::string_view> FontCache::lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // The pieces are views into the caller's text, which must outlive them. A final newline
        // adds an empty last line: "a\n" gives "a" and "".
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace engine
