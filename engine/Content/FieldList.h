#pragma once
// Declaring the authored fields of a record or component, and the methods animation events and
// messages may call. A header declares
//
//   struct PlayerData {
//       bool isUnlocked = false;
//       static void DescribeFields(Engine::FieldList<PlayerData>& f);
//   };
//
// and the .cpp defines it; a .cpp that declares fields includes engine/Content/JsonCodec.h:
//
//   void PlayerData::DescribeFields(Engine::FieldList<PlayerData>& f) {
//       f.Field("isUnlocked", &PlayerData::isUnlocked);
//   }
//
// Each Field() instantiates its JSON reader and writer, so this header names the codec without
// including it: the JSON library stays out of every file that only declares or registers types
// (and one that calls Field() without the codec fails to compile, naming JsonCodec).
#include <type_traits>
#include <utility>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/JsonFwd.h"
#include "engine/Content/LoadContext.h"
#include "engine/Content/TypeInfo.h"

namespace Engine {

class Component;
template <class T> struct JsonCodec;

// Collects a type's field and method declarations.
template <class T>
class FieldList {
public:
    explicit FieldList(TypeInfo& info) : info(info) {}

    // A field read and written by JsonCodec<M>: the file calling this includes JsonCodec.h.
    template <class B, class M>
        requires std::is_base_of_v<B, T>
    FieldList& Field(const char* name, M B::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* o, const Json& j, LoadContext& ctx) {
            JsonCodec<M>::Read(static_cast<T*>(o)->*member, j, ctx);
        };
        f.write = [member](const void* o) { return JsonCodec<M>::Write(static_cast<const T*>(o)->*member); };
        info.fields.push_back(std::move(f));
        return *this;
    }
    // A method animation events and SendMessage may call by name.
    template <class B>
        requires std::is_base_of_v<B, T>
    FieldList& Method(const char* name, void (B::*method)()) {
        info.methods[name] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

private:
    TypeInfo& info;
};

}  // namespace Engine
