/*
 * Connects a clickable button to whichever store is alive. The subscription made in Awake is
 * undone in OnDestroy, and the store is looked up at the click.
 */
#include "Portico/PTK_StoreButton.h"

#include "Portico/PTK_StoreManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"

void PTK_StoreButton::DescribeFields(Engine::FieldList<PTK_StoreButton>& f) {
    f.Field("StopTime", &PTK_StoreButton::StopTime).Method("OpenStore", &PTK_StoreButton::OpenStore);
}

void PTK_StoreButton::Awake() {
    auto* button = GetComponent<Engine::UI::Button>();
    if (!button) {
        Engine::Log::Warning("PTK_StoreButton on '", GetGameObject().Name(), "': no Button on the object");
        return;
    }
    button->onClick.Add(this, &PTK_StoreButton::OpenStore);
}

void PTK_StoreButton::OnDestroy() {
    // Removes the same object and method pair that Awake added, so a click cannot reach a
    // destroyed component.
    if (auto* button = GetComponent<Engine::UI::Button>()) button->onClick.Remove(this, &PTK_StoreButton::OpenStore);
}

void PTK_StoreButton::OpenStore() {
    // Looked up on each click, so a store created after this button is found too.
    PTK_StoreManager* store = PTK_StoreManager::Instance();
    if (!store) {
        Engine::Log::Warning("PTK_StoreButton on '", GetGameObject().Name(), "': there is no store to open");
        return;
    }
    store->OpenStore(StopTime);
}
