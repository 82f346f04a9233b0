#pragma once
// Marker carried by particle effects inside level templates. It has no behaviour; it exists so
// that content authored with it loads.
#include "engine/Scene/Component.h"

class PEDestoryTimed : public Engine::Component {
public:
    // No per-frame work.
    bool WantsUpdate() const override { return false; }
};
