// Hooks the interface into the engine: its components and asset loaders, the pointer pass in the
// input phase (after the graphics subsystem's event pump, hence installed later) and the draw
// pass as the first overlay of every rendered frame.
#include "engine/UI/InterfaceSystem.h"

#include <vector>

#include "engine/Content/TypeRegistry.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Image.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/Resources/Resources.h"

namespace Engine::UI {

namespace {
struct State {
    int inputHook = 0;
    int overlay = 0;
};
State state;

void Install(const RuntimeOptions&) {
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<Image>("Image");
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Slider>("Slider");
    TypeRegistry::RegisterComponent<Text>("Text");
    TypeRegistry::RegisterComponent<Toggle>("Toggle");
    EventSystem::Reset();
    InterfaceRenderer::Reset();
    Resources::RegisterLoader<Sprite>(&Sprite::Load);
    Resources::RegisterLoader<FontAsset>(&FontAsset::Load);
    state.inputHook = FrameHooks::Add(FramePhase::Input, [](float) { EventSystem::Process(); });
    state.overlay = Graphics::AddOverlay(0, [](SpriteBatch& batch) { InterfaceRenderer::Draw(batch); });
}

void Uninstall() {
    FrameHooks::Remove(state.inputHook);
    Graphics::RemoveOverlay(state.overlay);
    state = State{};
    EventSystem::Reset();
    InterfaceRenderer::Reset();
    Canvas::ResetRegistry();
}
}  // namespace

const Subsystem InterfaceSubsystem{"Interface", &Install, &Uninstall};

}  // namespace Engine::UI
