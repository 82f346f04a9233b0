#pragma once
// Base of loaded assets (clips, images, templates, controllers): remembers the resource path it
// was loaded from, which is also how content files refer to it.
#include <string>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    // Path without extension relative to Resources/ ("Audio/Click"); empty for run-time assets.
    const std::string& ResourcePath() const { return resourcePath; }
    void SetResourcePath(std::string p) { resourcePath = std::move(p); }

private:
    std::string resourcePath;
};

}  // namespace Engine
