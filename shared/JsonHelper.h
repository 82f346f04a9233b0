#pragma once
// Top-level JSON arrays for the record serialiser, which only reads and writes objects: the array
// travels as the value of the single key "Data", as in {"Data":[{...},{...}]}.
//
//   auto rows = JsonHelper::FromJson<AdPlacementsServer>(reply);
//   std::string text = JsonHelper::ToJson(rows, true);
#include <string>
#include <vector>

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Shared {

class JsonHelper {
public:
    // The one-key object that carries an array of T.
    template <class T>
    struct Wrapper {
        std::vector<T> Data;
        static void DescribeFields(Engine::FieldList<Wrapper>& f) { f.Field("Data", &Wrapper::Data); }
    };

    // The "Data" array of a wrapped object. Empty when the text is not such an object or an
    // element does not read; `error` (if given) then says why. An absent "Data" is an empty array.
    template <class T>
    static std::vector<T> FromJson(const std::string& json, std::string* error = nullptr) {
        Wrapper<T> wrapper;
        if (!Engine::FromJsonText(json, wrapper, error)) return {};
        return std::move(wrapper.Data);
    }

    // Compact text of a wrapped array.
    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        return ToJson(array, false);
    }

    // Text of a wrapped array, indented by four spaces when prettyPrint is true.
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        Wrapper<T> wrapper{array};
        return Engine::ToJsonText(wrapper, prettyPrint ? 4 : -1);
    }
};

}  // namespace HalvaneInteractive::Shared
