/*
 * Gives each object a registry slot at construction and takes it back on Unregister or
 * destruction, whichever comes first. Freed slots are reused, and the generation tells successive
 * owners apart.
 */
#include "engine/Core/Object.h"

#include <cassert>

namespace Engine {

Object::Object() { slot = ObjectRegistry::Acquire(this, generation); }

Object::~Object() { Unregister(); }

void Object::Unregister() {
    // Destroy unregisters before the destructor runs. Without this check the second call could
    // release a slot that already belongs to a newer object.
    if (!alive) return;
    alive = false;
    ObjectRegistry::Release(slot);
}

uint32_t ObjectRegistry::Acquire(Object* o, uint32_t& generationOut) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = o;
    generationOut = slots[index].generation;
    ++live;
    return index;
}

void ObjectRegistry::Release(uint32_t slot) {
    if (slot >= slots.size() || !slots[slot].object) return;
    slots[slot].object = nullptr;
    // Slot 3 released at generation 1 moves to 2: the old handle (3, 1) finds nothing, while the
    // next owner gets (3, 2).
    ++slots[slot].generation;
    if (slots[slot].generation == 0) slots[slot].generation = 1;  // 0 means "empty handle"
    freeSlots.push_back(slot);
    --live;
}

Object* ObjectRegistry::Lookup(uint32_t slot, uint32_t generation) {
    if (slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

void ObjectRegistry::Reset() {
    // Slots and generations are kept: handles from a previous test must stay empty.
    assert(live == 0 && "objects outlived the engine");
}

}  // namespace Engine
