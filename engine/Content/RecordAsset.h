#pragma once
// Settings assets: one JSON object per file whose keys are the record's declared fields.
//
//   auto settings = Engine::LoadRecordAsset<PTKSettings>("HalvaneInteractive/Portico/PTKSettings");
//
// Read strictly (unknown keys and wrong types are reported with the file's name), but one bad
// field keeps its default instead of costing the record every other authored value. Returns none
// when the file is missing, is not JSON, or is not an object.
#include <memory>
#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Resources/Resources.h"

namespace Engine {

template <class Record>
std::shared_ptr<Record> LoadRecordAsset(const std::string& resourcePath) {
    const std::string file = Resources::Locate(resourcePath, {".json"});
    if (file.empty()) return nullptr;
    const Json j = ContentLoader::ReadFile(file);
    if (j.is_discarded()) return nullptr;
    LoadContext ctx;
    ctx.file = file;
    ctx.strict = true;
    if (!j.is_object()) {
        ctx.Error("a settings asset is a JSON object");
        ContentLoader::Report(ctx);
        return nullptr;
    }
    auto record = std::make_shared<Record>();
    JsonCodec<Record>::Read(*record, j, ctx);
    ContentLoader::Report(ctx);
    record->SetResourcePath(resourcePath);
    return record;
}

}  // namespace Engine
