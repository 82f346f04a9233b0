#pragma once
// Switches another object (by default its first child) on and off every `interval` seconds of
// scaled time: a blinking light or marker.
#include "engine/Scene/GameObject.h"

namespace Engine {

class Blinker : public Component {
public:
    Handle<GameObject> target;  // authored "target" ({"ref": id}); empty: the first child
    float interval = 0.5f;      // authored "interval", seconds between toggles; <= 0 does nothing

    // Authored fields: "target", "interval".
    static void DescribeFields(FieldList<Blinker>& f);
    // The object being toggled (the first child when no target is set); null when there is none.
    GameObject* Target() const;

    // Counts scaled time and toggles the target at each whole interval.
    void Update() override;
    // The rhythm restarts each time it is enabled.
    void OnEnable() override { elapsed = 0; }

private:
    double elapsed = 0;
};

}  // namespace Engine
