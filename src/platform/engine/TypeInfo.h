#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/JsonView.h"

namespace engine {

class Component;
class LoadContext;

// What loading a field needs: read the JSON value into the component, or explain why not.
struct FieldInfo {
    std::string name;
    // Returns an empty string on success, otherwise what was wrong ("expected a number").
    std::function<std::string(Component&, JsonView, LoadContext&)> load;
};

// Runtime description of a component class: its name, base class, how to make one, its loadable
// fields and the messages it answers. Filled once by the class's static reflect(Reflect<T>&).
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract or unregistered types
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> messages;
    bool reflected = false;
    // The class (or a base of it) overrides Component::onLeaveView: the view checks follow only
    // the entities that carry such a component.
    bool leaveViewHook = false;

    TypeInfo(std::string n, const TypeInfo* b, bool leaveView = false)
        : name(std::move(n)), base(b), leaveViewHook(leaveView) {}
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    bool isA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    const FieldInfo* findField(std::string_view fieldName) const {
        for (const TypeInfo* t = this; t; t = t->base)
            for (const FieldInfo& f : t->fields)
                if (f.name == fieldName) return &f;
        return nullptr;
    }
    const std::function<void(Component&)>* findMessage(std::string_view message) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (auto it = t->messages.find(message); it != t->messages.end()) return &it->second;
        return nullptr;
    }
};

// Component classes are found by name when a scene or template is loaded.
class TypeRegistry final {
public:
    TypeRegistry() = delete;
    static void add(const TypeInfo& type);
    static const TypeInfo* find(std::string_view name);
};

}  // namespace engine

// Gives a component class its runtime type; put it first in the class body.
#define ENGINE_COMPONENT(Class, Base)                                         \
public:                                                                       \
    using Super [[maybe_unused]] = Base;                                      \
    static const ::engine::TypeInfo& staticType() {                           \
        static ::engine::TypeInfo info{                                       \
            #Class, &Base::staticType(),                                      \
            !std::is_same_v<decltype(&Class::onLeaveView), void (::engine::Component::*)()>}; \
        return info;                                                          \
    }                                                                         \
    const ::engine::TypeInfo& typeInfo() const override { return staticType(); } \
                                                                              \
private:
