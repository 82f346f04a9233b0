#pragma once
// What a header needs to declare the authored fields of a record or component:
//
//   struct PlayerData {
//       bool isUnlocked = false;
//       static void DescribeFields(Engine::FieldList<PlayerData>& f);
//   };
//
// and, in the .cpp, which includes engine/Content/JsonCodec.h:
//
//   void PlayerData::DescribeFields(Engine::FieldList<PlayerData>& f) {
//       f.Field("isUnlocked", &PlayerData::isUnlocked);
//   }
//
// The body stays out of the header: declaring a field instantiates its JSON reader and writer,
// and with them the JSON library, in every file that sees the body.
#include "engine/Content/EnumTraits.h"

namespace Engine {

template <class T> class FieldList;

}  // namespace Engine
