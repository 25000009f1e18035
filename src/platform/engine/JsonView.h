#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// A read-only look at one value of a parsed scene or template file. The field codecs of every
// component header read through it, so those headers (and the ~300 units that include them) need
// only the JSON library's forward declarations; JsonView.cpp and the units that really read or
// write files include the library itself. Holds a pointer: the document must outlive the view.
class JsonView final {
public:
    // Implicit, so that a loader hands its nlohmann::json values to the codecs as they are.
    JsonView(const nlohmann::json& value) : value_(&value) {}  // NOLINT(google-explicit-constructor)

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    // The value itself; each expects its kind (ask first).
    bool asBool() const;
    const std::string& asString() const;

    // Items of an array (size() of an object counts its members).
    std::size_t size() const;
    JsonView operator[](std::size_t index) const;
    // A member of an object, or nothing (also when this is no object).
    std::optional<JsonView> member(std::string_view key) const;

    // For the units that include the library.
    const nlohmann::json& json() const { return *value_; }

private:
    const nlohmann::json* value_;
};

// The checked conversions of JsonNumber.h for a view: defined (and instantiated for every
// standard arithmetic type) in JsonView.cpp.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string jsonToInteger(JsonView j, T& out);
template <class T>
requires std::is_floating_point_v<T>
bool jsonToFloat(JsonView j, T& out);

}  // namespace engine
