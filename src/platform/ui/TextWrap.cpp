/*
 * Fills lines greedily: each newline-separated paragraph is split at spaces, and a word joins the
 * current line while the whole line still measures within the width. The measure function sets the
 * unit, so maxWidth must be in that same unit.
 */
#include "platform/ui/TextWrap.h"

namespace engine {

namespace {

void wrapParagraph(std::string_view paragraph, float maxWidth, const TextWrap::Measure& width, std::string& out) {
    std::string line;
    std::size_t at = 0;
    // The <= gives an empty paragraph, or one ending in a space, a last pass with an empty word.
    while (at <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', at);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(at, end - at);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // If each character measures 1 and maxWidth is 5, "aa bb cc" becomes "aa bb" and "cc".
        if (!line.empty() && width(candidate) > maxWidth) {
            out += line + "\n";
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        at = end + 1;
    }
    out += line;
}

}  // namespace

std::string TextWrap::wrap(std::string_view text, float maxWidth, const Measure& width) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        wrapParagraph(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at), maxWidth,
                      width, out);
        if (end == std::string_view::npos) break;
        out += "\n";
        at = end + 1;
    }
    return out;
}

}  // namespace engine
