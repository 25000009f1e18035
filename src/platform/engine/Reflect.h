#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Entity.h"
#include "platform/engine/JsonView.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/TypeInfo.h"

namespace engine {

// Enumerator names as scene files write them. A game enum registers its names once
// (defineEnum<ArmyType>({{"unknown", ArmyType::unknown}, ...})); numbers are accepted too.
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, E>> values;
};

template <class E>
void defineEnum(std::initializer_list<std::pair<const char*, E>> values) {
    auto& table = EnumNames<E>::values;
    table.clear();
    for (const auto& [name, value] : values) table.emplace_back(name, value);
}

template <class E>
std::string enumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::values)
        if (v == value) return name;
    return std::to_string(static_cast<long long>(value));
}

// Reading one field type from JSON. Returns "" on success or what was wrong. Later engine
// modules add their own specialisations (colours, sprites, clips). They read through JsonView, so
// that the headers declaring components need not include the JSON library.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string read(JsonView j, bool& out, LoadContext&) {
        if (!j.isBool()) return "expected true or false";
        out = j.asBool();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string read(JsonView j, T& out, LoadContext&) { return jsonToInteger(j, out); }
};

// A float field takes finite numbers that fit a float: an infinity would reach the physics.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string read(JsonView j, T& out, LoadContext&) {
        if (!j.isNumber()) return "expected a number";
        if (!jsonToFloat(j, out)) return "number out of range";
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string read(JsonView j, std::string& out, LoadContext&) {
        if (j.isNull()) {
            out.clear();
            return {};
        }
        if (!j.isString()) return "expected a string";
        out = j.asString();
        return {};
    }
};

// [x, y] or {"x": .., "y": ..}
template <>
struct FieldCodec<Vec2> {
    static std::string read(JsonView j, Vec2& out, LoadContext&);
};
// [x, y] or [x, y, z] or {"x", "y", "z"}; a missing z is 0
template <>
struct FieldCodec<Vec3> {
    static std::string read(JsonView j, Vec3& out, LoadContext&);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string read(JsonView j, E& out, LoadContext&) {
        const auto& table = EnumNames<E>::values;
        if (j.isString()) {
            for (const auto& [name, value] : table)
                if (name == j.asString()) {
                    out = value;
                    return {};
                }
            std::string names;
            for (const auto& [name, value] : table) names += (names.empty() ? "" : ", ") + name;
            return "\"" + j.asString() + "\" is none of " + (names.empty() ? "the numbers" : names);
        }
        if (j.isNumber()) {
            // A number must be one of the enumerators: code looks enum values up in tables.
            long long number = 0;
            if (!jsonToInteger(j, number).empty()) return "expected an enumerator name";
            for (const auto& [name, value] : table)
                if (static_cast<long long>(value) == number) {
                    out = value;
                    return {};
                }
            return std::to_string(number) + " is no value of this enumeration";
        }
        return "expected an enumerator name";
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string read(JsonView j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.isArray()) return "expected a list";
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (std::string e = FieldCodec<T>::read(j[i], out[i], ctx); !e.empty())
                return "item " + std::to_string(i) + ": " + e;
        }
        return {};
    }
};

// {"ref": "Child/Path"} (optionally with "component": "TypeName"), or null for none. Resolved once
// the whole tree is built; inside a template instance the path starts at the instance's root.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string read(JsonView j, Ref<T>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out.reset();
            ctx.cancelRef(&out);
            return {};
        }
        const std::optional<JsonView> path = j.member("ref");
        if (!path || !path->isString()) return "expected {\"ref\": \"child/path\"} or null";
        const TypeInfo* wanted = nullptr;
        if constexpr (!std::is_same_v<T, Entity>) {
            wanted = &T::staticType();
            if (const std::optional<JsonView> type = j.member("component")) {
                if (!type->isString()) return "\"component\" is a type name";
                wanted = TypeRegistry::find(type->asString());
                if (!wanted || !wanted->isA(T::staticType()))
                    return "\"" + type->asString() + "\" is not a " + T::staticType().name;
            }
        }
        Ref<T>* field = &out;
        ctx.deferRef(field, path->asString(), [field, wanted](Entity* e) -> std::string {
            if constexpr (std::is_same_v<T, Entity>) {
                (void)wanted;  // an entity reference looks for no component
                *field = Ref<Entity>(e);
            } else {
                Component* c = e->getComponent(*wanted);
                if (!c) return "entity '" + e->name() + "' has no " + wanted->name;
                *field = Ref<T>(static_cast<T*>(c));
            }
            return {};
        });
        return {};
    }
};

// A template by resource path, or null.
template <>
struct FieldCodec<TemplatePtr> {
    static std::string read(JsonView j, TemplatePtr& out, LoadContext&);
};

// Registration of a component type's name, factory, fields and messages.
template <class T>
class Reflect final {
public:
    explicit Reflect(TypeInfo& info) : info_(info) {}

    template <class F>
    Reflect& field(const char* name, F T::*member) {
        info_.fields.push_back({name, [member](Component& c, JsonView j, LoadContext& ctx) {
                                    return FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
                                }});
        return *this;
    }

    // entity.sendMessage(name) calls this method.
    template <class R>
    Reflect& message(const char* name, R (T::*method)()) {
        info_.messages[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
concept HasReflect = requires(Reflect<T>& r) { T::reflect(r); };

// Makes a component type known to scene loading and message dispatch (its base classes too).
template <class T>
void registerComponent() {
    if constexpr (!std::is_same_v<T, Component>) {
        registerComponent<typename T::Super>();
        auto& info = const_cast<TypeInfo&>(T::staticType());
        if (info.reflected) return;
        info.reflected = true;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (HasReflect<T>) {
            Reflect<T> r(info);
            T::reflect(r);
        }
        TypeRegistry::add(info);
    }
}

}  // namespace engine
