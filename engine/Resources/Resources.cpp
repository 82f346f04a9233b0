/*
 * Finds resource files below a root folder and loads assets through one registered loader per
 * type. The typed templates in the header erase the type and end up here, where a single shared
 * state holds the root, the loaders and the cache. A loader has to be registered before the first
 * load of its type.
 */
#include "engine/Resources/Resources.h"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
struct State {
    std::string root = HS_DEFAULT_RESOURCES_DIR;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    // The type is part of the key, so one path loaded as two types gives two entries. That also
    // keeps the cast back in Load valid.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};
State& S() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static State s;
    return s;
}
}  // namespace

void Resources::SetRoot(std::string folder) {
    S().root = std::move(folder);
    // Keys do not contain the root, so old entries would otherwise answer for the new folder.
    // Assets still held elsewhere stay alive.
    S().cache.clear();
}

const std::string& Resources::Root() { return S().root; }

std::string Resources::Locate(std::string_view path, std::initializer_list<const char*> extensions) {
    std::filesystem::path rel(path);
    // Compares whole path parts: "a/../b" is refused, "a..b" is not.
    for (auto& part : rel)
        if (part == "..") {
            Log::Warning("resource path '", path, "' climbs out of the resources folder");
            return {};
        }
    // Joining an absolute path to the root would discard the root.
    if (rel.is_absolute()) return {};
    for (const char* ext : extensions) {
        // The extension is appended, not swapped, so "v1.2" with ".wav" gives "v1.2.wav".
        std::filesystem::path full = std::filesystem::path(S().root) / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(full, ec)) return full.string();
    }
    return {};
}

void Resources::RegisterErased(std::type_index type, ErasedLoader loader) { S().loaders[type] = std::move(loader); }

bool Resources::HasLoader(std::type_index type) { return S().loaders.count(type) != 0; }

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    auto& s = S();
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("no loader for the resource type of '", path, "'");
        return nullptr;
    }
    auto asset = loader->second(std::string(path));
    // A failed load is not cached, so the next request runs the loader again.
    if (asset) s.cache[key] = asset;
    return asset;
}

void Resources::ClearCache() { S().cache.clear(); }

void Resources::Reset() {
    S().cache.clear();
    S().root = HS_DEFAULT_RESOURCES_DIR;
}

}  // namespace Engine
