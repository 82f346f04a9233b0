#pragma once
// Base of everything game code holds by handle: scene objects and components.
//
// Every live Object owns a slot in the registry. Handles carry (slot, generation); destroying
// the object advances the slot's generation, so every handle to it turns empty at once and a
// stale handle can never reach freed memory or a newer object in the same slot.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <string>
#include <vector>

namespace Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once Destroy has taken the object out (its memory may still exist until frame end).
    bool IsAlive() const { return alive; }
    uint32_t SlotIndex() const { return slot; }
    uint32_t SlotGeneration() const { return generation; }

    // Takes the object out of the registry: handles turn empty. Called by Destroy only.
    void Unregister();

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool alive = true;
};

class ObjectRegistry {
public:
    // The live object in the slot, or null when the generation no longer matches.
    static Object* Lookup(uint32_t slot, uint32_t generation);
    // Checks that every object is gone (engine reset).
    static void Reset();

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        // This is monotonically advanced when an object is released from this slot.
        // Used to check for invalid handles.
        uint32_t generation = 1;
    };
    static uint32_t Acquire(Object* o, uint32_t& generationOut);
    static void Release(uint32_t slot);
    static inline std::vector<Slot> slots;
    static inline std::vector<uint32_t> freeSlots;
    static inline size_t live = 0;
};

// Weak reference to an Object of type T. Empty when never set or when the target was destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) {
        if (target && target->IsAlive()) {
            slot = target->SlotIndex();
            generation = target->SlotGeneration();
        }
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    // The target, or null when it is gone.
    T* Get() const {
        return generation == 0 ? nullptr : static_cast<T*>(ObjectRegistry::Lookup(slot, generation));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Same target slot and generation (two empty handles are equal; a stale one equals an empty one).
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { slot = 0; generation = 0; }

private:
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 = empty
};

}  // namespace Engine
