#pragma once
// Component types by name, so content files can create them:
//   HS_REGISTER_COMPONENT(PTK_GamePlay);   // in the component's .cpp, inside its namespace
// A component declares its authored fields with a static DescribeFields(FieldList<T>&).
#include <string>
#include <typeindex>

#include "engine/Content/FieldList.h"

namespace Engine {

class TypeRegistry {
public:
    template <class T> static bool RegisterComponent(const char* name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered by name");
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
    static void Add(TypeInfo info);
};

}  // namespace Engine

#define HS_CONCAT_INNER(a, b) a##b
#define HS_CONCAT(a, b) HS_CONCAT_INNER(a, b)
#define HS_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool HS_CONCAT(hsRegistered_, __LINE__) = ::Engine::TypeRegistry::RegisterComponent<T>(#T)
