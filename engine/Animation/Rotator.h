#pragma once
// Spins its object at a steady rate about an axis (the level goal, pickups). Scaled time.
#include "engine/Scene/GameObject.h"

namespace Engine {

class Rotator : public Component {
public:
    Vector3 axis = Vector3::Up();  // authored "axis"; a zero axis does nothing
    float degreesPerSecond = 90;   // authored "degreesPerSecond"; negative turns the other way
    bool localSpace = true;        // authored "localSpace": the axis is in the object's own frame

    // Authored fields: "axis", "degreesPerSecond", "localSpace".
    static void DescribeFields(FieldList<Rotator>& f);
    // Turns by the rate times the scaled frame time.
    void Update() override;
};

}  // namespace Engine
