/*
 * Finds type descriptions by name; only pointers are kept, so a registered TypeInfo must stay
 * alive.
 */
#include "platform/engine/TypeInfo.h"

namespace engine {

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}
}  // namespace

// Adding a second type under the same name replaces the first.
void TypeRegistry::add(const TypeInfo& type) { registry()[type.name] = &type; }

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& types = registry();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

}  // namespace engine
