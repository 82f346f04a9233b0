#pragma once
// The fade overlay's full-screen cover: lets the overlay's animator drive the colour of the
// interface image on the same object (the fade itself is an animated alpha).
#include "engine/Animation/ColorTarget.h"
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class FadeCover : public Engine::Component, public Engine::ColorTarget {
public:
    // Writes the colour into the Image on this object; nothing without one.
    void SetAnimatedColor(Engine::Color color) override;
    // The Image's colour; clear black without an image.
    Engine::Color GetAnimatedColor() const override;

    // No per-frame work.
    bool WantsUpdate() const override { return false; }
};
