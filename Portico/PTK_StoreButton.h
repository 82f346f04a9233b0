#pragma once
// Opens the live store (PTK_StoreManager::Instance()) when the Button on the same object is
// clicked. Buttons of other content files than the store's own use it: a reference could not
// reach the store across files, and the store that lives may be an earlier scene's.
//
// Authored field: "StopTime" (slow game time to the pause time scale while the store is open).
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class PTK_StoreButton : public Engine::Component {
public:
    // Passed to OpenStore.
    bool StopTime = false;

    // Opens the store; logged when there is none.
    void OpenStore();

    // Listens to the Button on this object (logged when there is none).
    void Awake() override;
    // Stops listening.
    void OnDestroy() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored field: "StopTime"; method: "OpenStore".
    static void DescribeFields(Engine::FieldList<PTK_StoreButton>& f);
};
