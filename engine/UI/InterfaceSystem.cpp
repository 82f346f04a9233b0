// Hooks the interface into the engine: its asset loaders, the pointer pass in the input phase
// (after the graphics subsystem's event pump, hence the later order) and the draw pass as the
// first overlay of every rendered frame.
#include <vector>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Resources/Resources.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/Sprite.h"

namespace Engine::UI {

namespace {
struct State {
    int inputHook = 0;
    int overlay = 0;
};
State state;

void Install(const RuntimeOptions&) {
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

HS_REGISTER_SUBSYSTEM(Interface, 55, &Install, &Uninstall);

}  // namespace Engine::UI
