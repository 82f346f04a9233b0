// Materials: Resources/Materials/*.json as the material loader reads them.
//
// Promise checked: a refused material names its problems, an accepted one names none.
#include <cstdint>
#include <string>

#include "engine/Content/Json.h"
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/UI/InterfaceSystem.h"
#include "engine/Platform/EngineServices.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Json doc = Engine::Json::parse(Fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    Engine::MaterialAsset material;
    std::string error;
    bool ok = material.Read(doc, "fuzz.json", &error);
    FUZZ_CHECK(ok == error.empty(), "problems are named exactly when the material is refused");
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &GraphicsSubsystem, &UI::InterfaceSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
