#pragma once
// Multicast callbacks.
//
//   Event<> OnGameInitialized;
//   OnGameInitialized.Add(this, &Splash::InitializeController);
//   OnGameInitialized.Remove(this, &Splash::InitializeController);
//   OnGameInitialized.Raise();
//
// Adding the same handler twice gives two calls; Remove takes away one matching subscription
// (the most recent). Raise calls a snapshot of the list taken when it starts, in subscription
// order, so handlers may add or remove subscriptions (their own included) while being raised.
// Handlers bound to an engine Object (a component) are skipped once that object is destroyed.
//
// The list is immutable and shared: Add and Remove build a new one, so the snapshot Raise takes
// is a reference count, not a copy, and raising allocates nothing.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Core/Object.h"

namespace Engine {

template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    template <class C, class M>
    void Add(C* target, M method) {
        Append(MakeBound(target, method));
    }
    template <class C, class M>
    void Remove(C* target, M method) {
        RemoveMatching(MakeBound(target, method));
    }
    // Free functions and static methods.
    void Add(void (*fn)(Args...)) { Append(MakeFree(fn)); }
    void Remove(void (*fn)(Args...)) { RemoveMatching(MakeFree(fn)); }
    // Anonymous handlers: the returned key removes it with RemoveKey.
    int AddFunction(Function fn) {
        Sub s;
        s.fn = std::move(fn);
        s.key = ++lastKey;
        Append(std::move(s));
        return lastKey;
    }
    void RemoveKey(int key) {
        RemoveLast([key](const Sub& s) { return s.key == key; });
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = subs;
        if (!snapshot) return;
        for (const Sub& s : *snapshot) {
            if (s.guarded && !s.guard) continue;
            s.fn(args...);
        }
    }
    size_t Count() const { return subs ? subs->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { subs.reset(); }

private:
    struct Sub {
        const void* target = nullptr;
        std::array<unsigned char, 16> method{};
        int key = 0;
        bool guarded = false;
        Handle<Object> guard;
        Function fn;
        bool Matches(const Sub& o) const { return key == o.key && target == o.target && method == o.method; }
    };

    template <class C, class M>
    static Sub MakeBound(C* target, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "bind a member function");
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        Sub s;
        s.target = target;
        std::memcpy(s.method.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, C>) {
            s.guarded = true;
            s.guard = Handle<Object>(static_cast<const Object*>(target));
        }
        s.fn = [target, method](Args... a) { (target->*method)(a...); };
        return s;
    }
    static Sub MakeFree(void (*fn)(Args...)) {
        Sub s;
        s.target = reinterpret_cast<const void*>(fn);
        s.fn = fn;
        return s;
    }
    using List = std::vector<Sub>;

    void Append(Sub s) {
        auto next = subs ? std::make_shared<List>(*subs) : std::make_shared<List>();
        next->push_back(std::move(s));
        subs = std::move(next);
    }
    template <class Pred>
    void RemoveLast(Pred matches) {
        if (!subs) return;
        for (size_t i = subs->size(); i-- > 0;)
            if (matches((*subs)[i])) {
                if (subs->size() == 1) {
                    subs.reset();
                    return;
                }
                auto next = std::make_shared<List>(*subs);
                next->erase(next->begin() + static_cast<long>(i));
                subs = std::move(next);
                return;
            }
    }
    void RemoveMatching(const Sub& probe) {
        RemoveLast([&probe](const Sub& s) { return s.Matches(probe); });
    }

    std::shared_ptr<const List> subs;
    int lastKey = 0;
};

}  // namespace Engine
