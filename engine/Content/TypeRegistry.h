#pragma once
// Component types by name, so content files can create them. Each library registers its own in
// one function that the program's start-up calls (see Runtime.h):
//   TypeRegistry::RegisterComponent<PTK_GamePlay>("PTK_GamePlay");
// A component declares its authored fields with a static DescribeFields(FieldList<T>&).
#include <string>
#include <typeindex>

#include "engine/Content/FieldList.h"

namespace Engine {

class TypeRegistry {
public:
    template <class T> static bool RegisterComponent(const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered by name");
        // Every engine start registers its program's types again; the first registration stands.
        if (IsRegistered(typeid(T), name)) return true;
        TypeInfo t;
        t.name = name;
        t.type = typeid(T);
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (requires(FieldList<T>& f) { T::DescribeFields(f); }) {
            FieldList<T> f(t);
            T::DescribeFields(f);
        }
        Add(std::move(t));
        return true;
    }
    static const TypeInfo* FindByName(const std::string& name);
    static const TypeInfo* FindByType(std::type_index type);

private:
    static bool IsRegistered(std::type_index type, const char* name);
    static void Add(TypeInfo info);
};

}  // namespace Engine
