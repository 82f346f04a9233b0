/*
 * Keeps one process-wide table of component types, searchable by name and by C++ type.
 * Registration first asks IsRegistered and calls Add just for a new type; both lookups then return
 * pointers into the same stored entry, or null.
 */
#include "engine/Content/TypeRegistry.h"

#include <cassert>
#include <deque>
#include <unordered_map>

namespace Engine {

namespace {
// A deque keeps TypeInfo addresses stable: components point at theirs.
struct Tables {
    std::deque<TypeInfo> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Tables& T() {
    static Tables t;
    return t;
}
}  // namespace

void TypeRegistry::Add(TypeInfo info) {
    auto& t = T();
    assert(!t.byName.count(info.name) && "component type registered twice");
    t.types.push_back(std::move(info));
    TypeInfo* p = &t.types.back();
    // Keys come from the stored entry because info was moved from above.
    t.byName[p->name] = p;
    t.byType[p->type] = p;
}

bool TypeRegistry::IsRegistered(std::type_index type, [[maybe_unused]] const char* name) {
    const TypeInfo* known = FindByType(type);
    // Null is the normal answer for a first registration; a known type must come back under the
    // same name.
    assert((!known || known->name == name) && "component type registered under two names");
    return known != nullptr;
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) {
    auto& t = T();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) {
    auto& t = T();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

}  // namespace Engine
