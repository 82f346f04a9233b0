#pragma once
// Moves its object up and down on a sine about where it stood when it woke (scaled time).
// Disabling puts it back at that rest position.
#include "engine/Scene/GameObject.h"

namespace Engine {

class Bobber : public Component {
public:
    Vector3 axis = Vector3::Up();  // authored "axis": direction of the motion in the parent's frame
    float amplitude = 0.25f;       // authored "amplitude": largest offset from rest, in the parent's units
    float frequency = 0.5f;        // authored "frequency": full up-and-down cycles per second

    // Authored fields: "axis", "amplitude", "frequency".
    static void DescribeFields(FieldList<Bobber>& f);

    // Takes the rest position.
    void Awake() override;
    // Places the object on the sine for the scaled time since it was enabled.
    void Update() override;
    // Back to the rest position; the next enable starts the swing again.
    void OnDisable() override;

private:
    Vector3 rest;
    double elapsed = 0;
};

}  // namespace Engine
