#pragma once
// The component of the core tests' scene and template fixtures: a label, references of every kind
// and an Awake that can persist its object or switch another one off.
#include <string>

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"

namespace CoreTest {

using namespace Engine;

class Marker : public Component {
public:
    std::string label;
    bool persist = false;
    Handle<GameObject> target;
    Handle<Marker> peer;
    Handle<GameObject> switchOff;
    int awakes = 0;
    static void DescribeFields(FieldList<Marker>& f) {
        f.Field("label", &Marker::label)
            .Field("persist", &Marker::persist)
            .Field("target", &Marker::target)
            .Field("peer", &Marker::peer)
            .Field("switchOff", &Marker::switchOff);
    }
    void Awake() override {
        ++awakes;
        if (persist) DontDestroyOnLoad(&GetGameObject());
        if (switchOff) switchOff->SetActive(false);
    }
};

}  // namespace CoreTest
