#pragma once
// An image for the interface: a texture and the part of it shown. Loaded by resource path from
// an image file (Resources/<path>.png, .jpg, .jpeg, .tga or .bmp), or made at run time from a
// texture (downloaded creatives, video frames).
#include <memory>
#include <string>

#include "engine/Draw2D/Rect.h"
#include "engine/Math/Vector.h"
#include "engine/Render/Texture.h"
#include "engine/Resources/Asset.h"

namespace Engine::UI {

class Sprite final : public Asset {
public:
    // A sprite showing `uv` (normalised, v up, (0,0) the image's bottom-left) of texture.
    explicit Sprite(std::shared_ptr<Texture> texture, Rect uv = {0, 0, 1, 1});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect uv = {0, 0, 1, 1});

    const Texture* GetTexture() const { return texture.get(); }
    const Rect& UV() const { return uv; }
    // Size of the shown part in texels.
    Vector2 PixelSize() const;

    // The Resources loader; null (warning logged by the decoder) when missing or undecodable.
    static std::shared_ptr<Sprite> Load(const std::string& resourcePath);

private:
    std::shared_ptr<Texture> texture;
    Rect uv;
};

}  // namespace Engine::UI
