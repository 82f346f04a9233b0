#pragma once
// Assets shipped in the Resources/ folder, loaded by path without extension:
//   auto clip = Resources::Load<AudioClip>("Audio/Click");   // Resources/Audio/Click.wav
// Each asset type registers a loader once (its subsystem's Install). Loads are cached per type
// and path. A missing or unreadable resource gives an empty pointer, never a crash.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace Engine {

class Resources {
public:
    // Folder holding the resources; defaults to the source tree's Resources/.
    static void SetRoot(std::string folder);
    static const std::string& Root();
    // Full path of "<root>/<path><ext>" for the first extension that exists, or empty.
    // Paths that climb out of the root ("..") are refused.
    static std::string Locate(std::string_view path, std::initializer_list<const char*> extensions);

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& resourcePath)>;

    // Registers the loader for T (replaces an earlier one).
    template <class T> static void RegisterLoader(Loader<T> loader) {
        RegisterErased(typeid(T), [loader](const std::string& p) -> std::shared_ptr<void> { return loader(p); });
    }
    // The asset at `path`, loaded once; null when missing or when T has no loader.
    template <class T> static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    static bool HasLoader(std::type_index type);
    // Forgets cached assets (tests; a content reload).
    static void ClearCache();
    // Drops loaders and cache (engine reset keeps loaders: they are installed once per process).
    static void Reset();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&)>;
    static void RegisterErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
};

}  // namespace Engine
