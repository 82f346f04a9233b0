// Mixer set-ups: the groups and exposed volume parameters of Resources/Audio/*.json.
//
// Promises checked: a refused set-up leaves the layout as it was; an accepted one has Master as
// its root, every parent listed before its child, and a finite gain for every group id.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioMixer.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "fuzz/FuzzSupport.h"

using Engine::AudioMixer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    AudioMixer mixer;
    const int defaultGroups = mixer.GroupCount();
    if (!mixer.LoadSetup(Fuzz::Text(data, size), "fuzz.json")) {
        FUZZ_CHECK(mixer.GroupCount() == defaultGroups && mixer.FindGroup("Music") == 1,
                   "a refused set-up changes nothing");
        return 0;
    }
    FUZZ_CHECK(mixer.GroupCount() >= 1 && mixer.GroupCount() <= AudioMixer::MaxGroups, "1 to MaxGroups groups");
    FUZZ_CHECK(mixer.GroupName(AudioMixer::Master) == "Master" && mixer.GroupParent(AudioMixer::Master) == -1,
               "Master is the root");
    for (int g = 0; g < AudioMixer::MaxGroups; ++g) {
        if (g > 0 && g < mixer.GroupCount())
            FUZZ_CHECK(mixer.GroupParent(g) >= 0 && mixer.GroupParent(g) < g, "parents come before children");
        float gain = mixer.GroupGain(g);
        FUZZ_CHECK(std::isfinite(gain) && gain >= 0, "a finite gain");
    }
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &AudioSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
