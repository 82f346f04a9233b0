#pragma once
// The JSON document type, declared without the JSON library: enough for headers that only pass
// documents by reference or declare functions taking or returning one. Code that builds, reads
// or copies documents includes engine/Content/Json.h.
#include <nlohmann/json_fwd.hpp>

namespace Engine {
using Json = nlohmann::ordered_json;
}
