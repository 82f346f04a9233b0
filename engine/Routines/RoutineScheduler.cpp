/*
 * Drives coroutines and timed callbacks from one shared State. Start gives a coroutine an entry
 * and resumes it at once; each wait then comes back through Suspend, which stores what to wait for
 * in that entry. ResumeDue, run by the frame loop, picks the entries whose wait is over, resumes
 * them in the order they began waiting, then fires delayed calls. Sequence and frame numbers keep
 * work begun during a pass out of that same pass.
 */
#include "engine/Routines/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {

// Waits are compared with a small tolerance: a 0.5 s wait at 1/60 s frames must end on frame 30
// even though the float frame times do not sum to exactly 0.5.
constexpr double TimeTolerance = 1e-6;

// The scheduler owns the coroutine frame behind `handle`, and Finish destroys it. `owner` and
// `starter` are handles that can turn empty while the entry exists.
struct Entry {
    uint64_t id = 0;
    Routine::HandleType handle;
    Handle<GameObject> owner;
    Handle<Component> starter;
    WaitSpec wait;
    double target = 0;
    uint64_t seq = 0;     // when it began its current wait
    uint64_t frame = 0;   // frame in which it began its current wait
    bool running = false;
    bool stopRequested = false;
};

// A null `fn` marks a spent or cancelled call. It keeps its slot until the end of ResumeDue,
// because that pass addresses calls by index.
struct DelayedCall {
    Handle<Component> target;
    std::function<void()> fn;
    double due = 0;
    double repeat = 0;
    uint64_t seq = 0;
    uint64_t frame = 0;
};

struct State {
    std::unordered_map<uint64_t, Entry> entries;
    std::vector<DelayedCall> calls;
    uint64_t nextId = 1;
    uint64_t nextSeq = 1;
    std::vector<uint64_t> due;  // reused each frame
};
State& S() {
    static State s;
    return s;
}

// The entry goes before the frame: destroying the frame runs destructors of the routine's locals,
// and one that calls Stop on this id must find nothing left to destroy.
void Finish(uint64_t id) {
    auto& s = S();
    auto it = s.entries.find(id);
    if (it == s.entries.end()) return;
    Routine::HandleType h = it->second.handle;
    s.entries.erase(it);
    if (h) h.destroy();
}

bool Ready(const Entry& e) {
    // NextFrame is ready at once because ResumeDue's frame check does the waiting. A missing
    // condition or operation also counts as ready, so the routine cannot hang on it.
    switch (e.wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return Time::TimeSinceStart() + TimeTolerance >= e.target;
        case WaitKind::RealSeconds: return Time::RealtimeSinceStartup() + TimeTolerance >= e.target;
        case WaitKind::Condition: return !e.wait.condition || e.wait.condition();
        case WaitKind::Operation: return !e.wait.operation || e.wait.operation->IsDone();
    }
    return true;
}

// Resumes one routine and cleans it up if it ended or was stopped while running.
void Resume(uint64_t id) {
    auto& s = S();
    auto it = s.entries.find(id);
    if (it == s.entries.end()) return;
    it->second.running = true;
    Routine::HandleType h = it->second.handle;
    h.resume();
    it = s.entries.find(id);  // the map may have rehashed while the routine ran
    if (it == s.entries.end()) return;
    it->second.running = false;
    if (h.done() || it->second.stopRequested) Finish(id);
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Rethrows only to learn the type. Returning normally sends the coroutine to its final suspend
    // point, so nothing is thrown out of h.resume() into the frame loop.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: ", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool RoutineHandle::IsRunning() const { return RoutineScheduler::IsRunning(id); }

// Records the wait a routine has just begun. Time targets are absolute: waiting 1.5 s at time 12
// sets target 13.5. `spec` is moved last because its kind and seconds are read first.
void RoutineDetail::Suspend(Routine::HandleType h, WaitSpec spec) {
    auto& s = S();
    auto it = s.entries.find(h.promise().entryId);
    if (it == s.entries.end()) return;
    Entry& e = it->second;
    e.seq = s.nextSeq++;
    e.frame = Time::FrameCount();
    if (spec.kind == WaitKind::ScaledSeconds) e.target = Time::TimeSinceStart() + spec.seconds;
    if (spec.kind == WaitKind::RealSeconds) e.target = Time::RealtimeSinceStartup() + spec.seconds;
    e.wait = std::move(spec);
}

RoutineHandle RoutineScheduler::Start(Routine routine, GameObject& owner, Component& starter) {
    auto h = routine.Release();
    if (!h) return {};
    auto& s = S();
    uint64_t id = s.nextId++;
    // Must be set before Resume, since the routine's first wait looks up its entry by this id.
    h.promise().entryId = id;
    Entry& e = s.entries[id];
    e.id = id;
    e.handle = h;
    e.owner = &owner;
    e.starter = &starter;
    Resume(id);
    return {id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto& s = S();
    auto it = s.entries.find(handle.id);
    if (it == s.entries.end()) return;
    // A coroutine that is executing must not be destroyed, so it is only flagged here; Resume
    // finishes it once control returns from h.resume().
    if (it->second.running)
        it->second.stopRequested = true;
    else
        Finish(handle.id);
}

template <class Pred>
static void StopWhere(Pred pred) {
    // Ids are gathered first because Stop may erase entries, which would break the loop over the
    // map.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : S().entries)
        if (pred(e)) ids.push_back(id);
    for (uint64_t id : ids) RoutineScheduler::Stop({id});
}

void RoutineScheduler::StopAllStartedBy(const Component& starter) {
    // Entries whose starter no longer exists match too, whichever component is passed in.
    StopWhere([&](const Entry& e) { return e.starter.Get() == &starter || !e.starter; });
}

void RoutineScheduler::StopAllOwnedBy(const GameObject& owner) {
    StopWhere([&](const Entry& e) { return e.owner.Get() == &owner || !e.owner; });
}

bool RoutineScheduler::IsRunning(uint64_t id) {
    auto& s = S();
    auto it = s.entries.find(id);
    // A routine flagged for stopping already reads as not running, though RunningCount includes it
    // until Resume removes it.
    return it != s.entries.end() && !it->second.stopRequested;
}

size_t RoutineScheduler::RunningCount() { return S().entries.size(); }

void RoutineScheduler::Invoke(Component& target, std::function<void()> fn, double seconds, double repeatRate) {
    auto& s = S();
    s.calls.push_back({&target, std::move(fn), Time::TimeSinceStart() + seconds, repeatRate, s.nextSeq++,
                       Time::FrameCount()});
}

void RoutineScheduler::CancelInvokes(const Component& target) {
    for (auto& c : S().calls)
        if (c.target.Get() == &target) c.fn = nullptr;
}

bool RoutineScheduler::HasInvokes(const Component& target) {
    for (auto& c : S().calls)
        if (c.fn && c.target.Get() == &target) return true;
    return false;
}

void RoutineScheduler::ResumeDue() {
    auto& s = S();
    const uint64_t passSeq = s.nextSeq;
    const uint64_t frame = Time::FrameCount();
    std::vector<uint64_t>& due = s.due;
    due.clear();
    // Conditions are evaluated while the map is being iterated, so they must not start or stop
    // routines. The frame test makes even a zero-second wait last until a later frame.
    for (auto& [id, e] : s.entries)
        if (!e.running && e.seq < passSeq && e.frame < frame && Ready(e)) due.push_back(id);
    std::sort(due.begin(), due.end(), [&](uint64_t a, uint64_t b) { return s.entries[a].seq < s.entries[b].seq; });
    for (uint64_t id : due) {
        // Looked up again because a routine resumed earlier in this pass may have stopped this
        // one.
        auto it = s.entries.find(id);
        if (it == s.entries.end()) continue;
        GameObject* owner = it->second.owner.Get();
        // An inactive owner ends the routine for good; it is not paused until reactivation.
        if (!owner || !owner->ActiveInHierarchy()) {
            Finish(id);
            continue;
        }
        Resume(id);
    }

    // Delayed calls: fire in due order; a call scheduled by a call waits for a later frame.
    size_t n = s.calls.size();
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        const DelayedCall& c = s.calls[i];
        if (c.fn && c.seq < passSeq && c.frame < frame && Time::TimeSinceStart() + TimeTolerance >= c.due)
            order.push_back(i);
    }
    // Calls due at the same time fire in the order they were scheduled.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return s.calls[a].due != s.calls[b].due ? s.calls[a].due < s.calls[b].due : s.calls[a].seq < s.calls[b].seq;
    });
    for (size_t i : order) {
        // An earlier call in this pass may have cancelled this one or destroyed its target.
        if (!s.calls[i].fn || !s.calls[i].target) {
            s.calls[i].fn = nullptr;
            continue;
        }
        auto fn = s.calls[i].fn;  // copy: the call may add calls and reallocate the list
        // Rescheduled before fn runs, so a CancelInvoke inside fn sticks. The next due time builds
        // on the old one, not on the current time: due 1.0 with repeat 0.5, fired at 1.02, is next
        // due at 1.5.
        if (s.calls[i].repeat > 0) {
            s.calls[i].due += s.calls[i].repeat;
            s.calls[i].frame = frame;
        } else {
            s.calls[i].fn = nullptr;
        }
        fn();
    }
    std::erase_if(s.calls, [](const DelayedCall& c) { return !c.fn || !c.target; });
}

void RoutineScheduler::Reset() {
    auto& s = S();
    // Clearing the map alone would leak the coroutine frames, as their handles do not free them;
    // Finish destroys each one.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : s.entries) ids.push_back(id);
    for (uint64_t id : ids) Finish(id);
    s.entries.clear();
    s.calls.clear();
}

}  // namespace Engine
