#pragma once
// Routines: C++20 coroutines that a component starts and that resume on later frames.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);       // scaled game time
//       co_await WaitForSecondsRealtime(1);  // unaffected by the time scale
//       co_await NextFrame();
//       co_await WaitUntil([&] { return ready; });
//       co_await sceneLoad;                  // any std::shared_ptr<AsyncOperation>
//   }
//   StartRoutine(Blink());
//
// Every wait suspends until a later frame (a zero or negative wait ends on the next frame).
// Routines due in the same frame resume in the order they began to wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/Core/AsyncOperation.h"

namespace Engine {

class Routine {
public:
    struct promise_type {
        uint64_t entryId = 0;  // set by the scheduler before the first resume
        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }
    // Hands the coroutine frame to the scheduler, which destroys it when the routine ends.
    HandleType Release() { return std::exchange(handle, {}); }

private:
    HandleType handle;
};

// Identifies a started routine; stays valid (and reports not running) after it ends.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind { NextFrame, ScaledSeconds, RealSeconds, Condition, Operation };

// What a suspended routine waits for; filled by the awaitables below.
struct WaitSpec {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;  // true = may resume
    AsyncOperationPtr operation;
};

namespace RoutineDetail {
void Suspend(Routine::HandleType h, WaitSpec spec);
struct Awaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) { Suspend(h, std::move(spec)); }
    void await_resume() const noexcept {}
};
}  // namespace RoutineDetail

namespace RoutineDetail {
inline Awaiter Make(WaitKind kind) {
    Awaiter a;
    a.spec.kind = kind;
    return a;
}
}  // namespace RoutineDetail

inline RoutineDetail::Awaiter NextFrame() { return RoutineDetail::Make(WaitKind::NextFrame); }
inline RoutineDetail::Awaiter WaitForSeconds(double s) {
    auto a = RoutineDetail::Make(WaitKind::ScaledSeconds);
    a.spec.seconds = s;
    return a;
}
inline RoutineDetail::Awaiter WaitForSecondsRealtime(double s) {
    auto a = RoutineDetail::Make(WaitKind::RealSeconds);
    a.spec.seconds = s;
    return a;
}
inline RoutineDetail::Awaiter WaitUntil(std::function<bool()> c) {
    auto a = RoutineDetail::Make(WaitKind::Condition);
    a.spec.condition = std::move(c);
    return a;
}

// `co_await op;` for any async operation held by shared pointer.
template <class T>
    requires std::is_base_of_v<AsyncOperation, T>
RoutineDetail::Awaiter operator co_await(const std::shared_ptr<T>& op) {
    auto a = RoutineDetail::Make(WaitKind::Operation);
    a.spec.operation = op;
    return a;
}

}  // namespace Engine
