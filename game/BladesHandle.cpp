#include "game/BladesHandle.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Time/Time.h"

namespace {
// The routine scheduler's own tolerance for timed waits, so a change falls due in exactly the
// frame a wait of the same length would end in.
constexpr double DueTolerance = 1e-6;
}  // namespace

void BladesHandle::DescribeFields(Engine::FieldList<BladesHandle>& f) {
    f.Field("BladesAnim", &BladesHandle::BladesAnim)
        .Field("KillEnabled", &BladesHandle::KillEnabled)
        .Field("BladesSpeed", &BladesHandle::BladesSpeed);
}

void BladesHandle::OnEnable() {
    // A running applier means only the component was disabled: its waits would have run on, so
    // the queue stays. Otherwise the object was inactive and every wait died with it.
    if (applier.IsRunning()) return;
    pending.clear();
    applier = StartRoutine(ApplyDueChanges());
}

void BladesHandle::Start() {
    if (auto* own = GetComponent<Engine::Animator>()) BladesAnim = own;
}

void BladesHandle::Update() {
    Engine::Animator* animator = BladesAnim.Get();
    if (animator) {
        animator->SetBool(DownParameter, !KillEnabled);
    } else if (!warnedNoAnimator) {
        warnedNoAnimator = true;
        Engine::Log::Warning("BladesHandle on '", GetGameObject().Name(), "': no animator, the saws do not move");
    }
    const double now = Engine::Time::TimeSinceStart();
    if (KillEnabled)
        pending.push_back({now + BladesSpeed, Engine::Time::FrameCount(), false});
    else
        pending.push_back({now + (BladesSpeed - 2.0), Engine::Time::FrameCount(), true});
}

Engine::Routine BladesHandle::ApplyDueChanges() {
    for (;;) {
        co_await Engine::NextFrame();
        ApplyDue();
    }
}

void BladesHandle::ApplyDue() {
    const double now = Engine::Time::TimeSinceStart();
    const std::uint64_t frame = Engine::Time::FrameCount();
    // The queue is in scheduling order but not in due order (the two phases wait for different
    // lengths), so every entry is looked at; the survivors are compacted in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const PendingChange& change = pending[i];
        if (change.frame < frame && now + DueTolerance >= change.due)
            KillEnabled = change.value;
        else
            pending[kept++] = change;
    }
    pending.resize(kept);
}
