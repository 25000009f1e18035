/*
 * Answers questions about a JSON value through the view's pointer, so the full nlohmann library is
 * needed here and not in the header. Callers ask the kind first, then take the value or step into
 * items and members, which come back as views into the same document. The number conversions
 * unwrap the view for JsonNumber.h.
 */
#include "platform/engine/JsonView.h"

#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"

namespace engine {

bool JsonView::isNull() const { return value_->is_null(); }
bool JsonView::isBool() const { return value_->is_boolean(); }
bool JsonView::isNumber() const { return value_->is_number(); }
bool JsonView::isString() const { return value_->is_string(); }
bool JsonView::isArray() const { return value_->is_array(); }
bool JsonView::isObject() const { return value_->is_object(); }

bool JsonView::asBool() const { return value_->get<bool>(); }
const std::string& JsonView::asString() const { return value_->get_ref<const std::string&>(); }

std::size_t JsonView::size() const { return value_->size(); }
JsonView JsonView::operator[](std::size_t index) const { return (*value_)[index]; }

std::optional<JsonView> JsonView::member(std::string_view key) const {
    if (!value_->is_object()) return std::nullopt;
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return JsonView(*it);
}

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string jsonToInteger(JsonView j, T& out) {
    // json() yields an nlohmann::json, which the template in JsonNumber.h matches exactly, while
    // this overload would need a conversion to JsonView; so the call goes there and does not
    // recurse.
    return jsonToInteger(j.json(), out);
}

template <class T>
requires std::is_floating_point_v<T>
bool jsonToFloat(JsonView j, T& out) {
    return jsonToFloat(j.json(), out);
}

// Every integer and floating type a component field can have.
template std::string jsonToInteger(JsonView, char&);
// char, signed char and unsigned char are three distinct types, so each needs its own line; an
// unlisted type would fail to link.
template std::string jsonToInteger(JsonView, signed char&);
template std::string jsonToInteger(JsonView, unsigned char&);
template std::string jsonToInteger(JsonView, short&);
template std::string jsonToInteger(JsonView, unsigned short&);
template std::string jsonToInteger(JsonView, int&);
template std::string jsonToInteger(JsonView, unsigned&);
template std::string jsonToInteger(JsonView, long&);
template std::string jsonToInteger(JsonView, unsigned long&);
template std::string jsonToInteger(JsonView, long long&);
template std::string jsonToInteger(JsonView, unsigned long long&);
template bool jsonToFloat(JsonView, float&);
template bool jsonToFloat(JsonView, double&);
template bool jsonToFloat(JsonView, long double&);

}  // namespace engine
