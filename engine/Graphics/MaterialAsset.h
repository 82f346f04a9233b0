#pragma once
// A material loaded from Resources/<path>.json, shared by every renderer that names its path:
//   {"shading": "Lit", "color": "#c0c0c0ff", "colors": {"_Color1": "#6fa8dcff"},
//    "transparent": false, "doubleSided": false}
// "shading" is Lit, Unlit or Sky; "color" is the main colour ("_Color"); "colors" sets further
// named colours (the sky material's "_Color1"). Every key is optional.
//
// It is a Material, so game code changes it in place (the sky blend) and the renderer draws it
// as is; every user of the path sees the change.
#include <memory>
#include <string>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/JsonFwd.h"
#include "engine/Render/Material.h"
#include "engine/Resources/Asset.h"

namespace Engine {

class MaterialAsset final : public Asset, public Material {
public:
    // A lit white material without a resource path.
    MaterialAsset() = default;
    // A run-time asset (no resource path) copying `material`.
    explicit MaterialAsset(const Material& material) : Material(material) {}

    // Reads the JSON description; false with the problems in `error` (one per line, naming
    // `file`) on unknown keys or bad values. Keys that are valid are applied even then.
    bool Read(const Json& doc, const std::string& file, std::string* error = nullptr);

    // The Resources loader: Resources/<path>.json; null (error logged) when missing or bad.
    static std::shared_ptr<MaterialAsset> Load(const std::string& resourcePath);
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::MaterialShading, "Lit", "Unlit", "Sky");
