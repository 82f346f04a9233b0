/*
 * Forwards engine start and stop to the services: Install hooks in web requests, and Reset ends
 * those first, then resets preferences, storage, application state, random and clock.
 */
#include "engine/Platform/EngineServices.h"

#include "engine/Platform/Application.h"
#include "engine/Platform/Random.h"
#include "engine/Platform/WallClock.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Storage/Storage.h"
#include "engine/Web/WebRequest.h"

namespace Engine {

void EngineServices::Install() { WebRequest::Install(); }

void EngineServices::Reset() {
    WebRequest::Shutdown();
    PlayerPrefs::Reset();
    Storage::Reset();
    Application::Reset();
    Random::Reset();
    WallClock::Reset();
}

}  // namespace Engine
