#include "plugins/FirstPerson/LerpControlledBob.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Math/Mathf.h"
#include "engine/Time/Time.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"

namespace FirstPerson {

void LerpControlledBob::DescribeFields(Engine::FieldList<LerpControlledBob>& f) {
    f.Field("BobDuration", &LerpControlledBob::BobDuration).Field("BobAmount", &LerpControlledBob::BobAmount);
}

Engine::Routine LerpControlledBob::DoBobCycle() {
    // The body runs when the routine is started, not when it is created.
    FirstPersonRecording::Calls().Add("LerpControlledBob.DoBobCycle");
    // Two landings in quick succession would otherwise run two cycles fighting over the offset.
    unsigned mine = ++generation;
    running = true;
    offset = 0;
    const float duration = BobDuration;
    for (int half = 0; half < 2 && duration > 0; ++half) {
        float t = 0;
        while (t < duration) {
            co_await Engine::NextFrame();
            if (mine != generation) co_return;
            t += Engine::Time::DeltaTime();
            float k = Engine::Mathf::Clamp01(t / duration);
            offset = half == 0 ? BobAmount * k : BobAmount * (1 - k);
        }
    }
    offset = 0;
    running = false;
}

}  // namespace FirstPerson
