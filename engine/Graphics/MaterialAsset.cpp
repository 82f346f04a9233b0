/*
 * Builds a material from a JSON file. Load locates and parses the file, then passes the document
 * to Read, which applies each key through the material's own setters and collects errors in a
 * LoadContext. A file with any error yields no material, only a logged message.
 */
#include "engine/Graphics/MaterialAsset.h"

#include <string>
#include <type_traits>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"

namespace Engine {

namespace {
// An object of named values ("colors", "floats"): each read over the value it has so far.
template <class T, class Get, class Set>
void ReadNamed(const Json& value, const char* section, LoadContext& ctx, Get get, Set set) {
    if (!value.is_object()) {
        ctx.Error(std::string("expected an object of named ") + (std::is_same_v<T, Color> ? "colours" : "numbers"));
        return;
    }
    for (auto& [property, entry] : value.items()) {
        // Gives the context the full path of the entry, for example "colors.tint" for "tint"
        // inside "colors".
        ctx.field = std::string(section) + "." + property;
        T v = get(property);
        JsonCodec<T>::Read(v, entry, ctx);
        set(property, v);
    }
}
}  // namespace

// Carries on after an error, so one pass reports all the problems it meets. Keys are applied as
// they are read, so a false result can leave the material partly changed; Load then discards it.
bool MaterialAsset::Read(const Json& doc, const std::string& file, std::string* error) {
    LoadContext ctx;
    ctx.file = file;
    if (!doc.is_object()) {
        ctx.Error("a material is a JSON object");
    } else {
        for (auto& [key, value] : doc.items()) {
            ctx.field = key;
            if (key == "shading") {
                MaterialShading s = Shading();
                JsonCodec<MaterialShading>::Read(s, value, ctx);
                SetShading(s);
            } else if (key == "color") {
                Color c = GetColor();
                JsonCodec<Color>::Read(c, value, ctx);
                SetColor(c);
            } else if (key == "colors") {
                ReadNamed<Color>(value, "colors", ctx, [&](const std::string& p) { return GetColor(p); },
                                 [&](const std::string& p, Color c) { SetColor(p, c); });
            } else if (key == "floats") {
                ReadNamed<float>(value, "floats", ctx, [&](const std::string& p) { return GetFloat(p); },
                                 [&](const std::string& p, float f) { SetFloat(p, f); });
            } else if (key == "transparent") {
                // Starts from false rather than from the material's current setting, as
                // doubleSided does.
                bool on = false;
                JsonCodec<bool>::Read(on, value, ctx);
                SetTransparent(on);
            } else if (key == "doubleSided") {
                bool on = IsDoubleSided();
                JsonCodec<bool>::Read(on, value, ctx);
                SetDoubleSided(on);
            } else if (key == "name") {
                JsonCodec<std::string>::Read(name, value, ctx);
            } else {
                ctx.Error("unknown material key");
            }
        }
    }
    // Joins the messages with newlines. The caller's string is touched only on failure, and a null
    // pointer skips this step without changing the result.
    if (!ctx.Ok() && error) {
        error->clear();
        for (auto& e : ctx.errors) *error += (error->empty() ? "" : "\n") + e;
    }
    return ctx.Ok();
}

std::shared_ptr<MaterialAsset> MaterialAsset::Load(const std::string& resourcePath) {
    std::string file = Resources::Locate(resourcePath, {".json"});
    // A path that cannot be located returns null without logging anything here.
    if (file.empty()) return nullptr;
    Json doc = ContentLoader::ReadFile(file);
    if (doc.is_discarded()) return nullptr;
    auto material = std::make_shared<MaterialAsset>();
    std::string error;
    if (!material->Read(doc, file, &error)) {
        Log::Error("material: ", error);
        return nullptr;
    }
    material->SetResourcePath(resourcePath);
    // A material without a "name" key, or with an empty one, takes its resource path as its name.
    if (material->name.empty()) material->name = resourcePath;
    return material;
}

}  // namespace Engine
