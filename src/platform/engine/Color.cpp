/*
 * Turns colour text and JSON values into Color. A string that starts with '#' goes through the hex
 * parser, any other non-empty string is looked up in one table shared by the whole process, and an
 * array is checked number by number. A name must be defined before a scene that uses it is read.
 * Reading reports failure by its returned message, and an empty message means success.
 */
#include "platform/engine/Color.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

namespace engine {

bool parseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 7) {
        out = Color::hex(value);
    } else {
        // With eight digits the low byte is alpha: "#ff000080" gives 0xff000080, so the colour is
        // 0xff0000 and alpha 128 / 255, about 0.5.
        out = Color::hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
    }
    return true;
}

namespace {
std::map<std::string, Color, std::less<>>& colorNames() {
    static std::map<std::string, Color, std::less<>> names;
    return names;
}
}  // namespace

// Defining a name again replaces its colour.
void defineColorName(const std::string& name, Color color) { colorNames()[name] = color; }

bool findColorName(const std::string& name, Color& out) {
    const auto it = colorNames().find(name);
    if (it == colorNames().end()) return false;
    out = it->second;
    return true;
}

std::string FieldCodec<Color>::read(JsonView view, Color& out, LoadContext&) {
    const nlohmann::json& j = view.json();
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        if (!text.empty() && text[0] != '#') {
            if (!findColorName(text, out)) return "\"" + text + "\" is no colour name";
            return {};
        }
        if (!parseHexColor(text, out)) return "expected \"#rrggbb\" or \"#rrggbbaa\"";
        return {};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!jsonToFloat(j[i], c[i]) || c[i] < 0.0f || c[i] > 1.0f) return "colour components are numbers from 0 to 1";
        }
        // Set only after every component has passed, so a refused array leaves the old colour;
        // with three components alpha stays 1.
        out = {c[0], c[1], c[2], c[3]};
        return {};
    }
    return "expected \"#rrggbb\" or [r, g, b(, a)]";
}

}  // namespace engine
