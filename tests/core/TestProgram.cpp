// The core tests run the frame loop alone, with the component of their fixtures.
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/Runtime.h"
#include "engine/Testing/TestEngine.h"
#include "tests/core/Marker.h"

namespace {
void RegisterTestTypes() { Engine::TypeRegistry::RegisterComponent<CoreTest::Marker>("Marker"); }
}  // namespace

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr void (*const types[])() = {&RegisterTestTypes};
    static constexpr Startup startup{types, {}};
    return startup;
}
