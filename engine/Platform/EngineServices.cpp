#include "engine/Platform/EngineServices.h"

#include "engine/Core/FrameHooks.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/Random.h"
#include "engine/Platform/WallClock.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Storage/Storage.h"
#include "engine/Web/WebRequest.h"

namespace Engine {

namespace {
int resetHook = 0;
}  // namespace

void EngineServices::Install() {
    // WebRequest::Install also adds its own Reset hook; Shutdown twice is harmless, and Reset()
    // stays complete when called directly.
    WebRequest::Install();
    FrameHooks::Remove(resetHook);
    resetHook = FrameHooks::Add(FramePhase::Reset, [](float) { Reset(); });
}

void EngineServices::Reset() {
    WebRequest::Shutdown();
    PlayerPrefs::Reset();
    Storage::Reset();
    Application::Reset();
    Random::Reset();
    WallClock::Reset();
}

}  // namespace Engine
