#include "engine/Animation/Blinker.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Time/Time.h"

namespace Engine {

void Blinker::DescribeFields(FieldList<Blinker>& f) {
    f.Field("target", &Blinker::target).Field("interval", &Blinker::interval);
}

GameObject* Blinker::Target() const {
    if (GameObject* t = target.Get()) return t;
    Transform& self = GetTransform();
    return self.ChildCount() > 0 ? &self.GetChild(0)->GetGameObject() : nullptr;
}

void Blinker::Update() {
    if (interval <= 0) return;
    elapsed += Time::DeltaTime();
    // Whole intervals passed this frame each toggle once, so a long frame keeps the rhythm.
    int toggles = 0;
    while (elapsed >= interval) {
        elapsed -= interval;
        ++toggles;
    }
    if (toggles % 2 == 0) return;
    if (GameObject* t = Target()) t->SetActive(!t->ActiveSelf());
}

}  // namespace Engine
