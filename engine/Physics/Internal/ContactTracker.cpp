// Trigger contacts: each mover (character capsule or rigid body) looks for the colliders its bounds
// touch, keeps those that may pair with it and truly overlap, and the sorted set is merged with
// the last Step's into Enter and Exit events. Pairs that stop being allowed were already dropped
// silently where that happened (WorldImpl::DropContacts), so they end without an Exit.
#include <algorithm>

#include "engine/Physics/Internal/WorldImpl.h"

namespace Engine::PhysicsInternal {
namespace {

void FindPairs(WorldImpl& w, uint32_t mover) {
    const ColliderHot& h = w.hot[mover];
    if (!h.enabled) return;
    Aabb box = ShapeBounds(h.geometry);
    w.WalkAabb(box, [&](uint32_t other) {
        if (other == mover) return;
        // Two movers would find each other twice; the lower slot keeps the pair.
        if (w.hot[other].mover && other < mover) return;
        if (!w.PairAllowed(mover, other) || !w.Overlaps(mover, other)) return;
        ContactPair p = mover < other ? ContactPair{w.IdOf(mover), w.IdOf(other)} : ContactPair{w.IdOf(other), w.IdOf(mover)};
        w.nextContacts.push_back(p);
    });
}

ContactEvent MakeEvent(const WorldImpl& w, ContactEventKind kind, const ContactPair& p) {
    return {kind, p.a, p.b, w.hot[p.a.index].userData, w.hot[p.b.index].userData};
}

}  // namespace

void UpdateContacts(WorldImpl& w) {
    // Room for more trigger contacts than a level makes at once, so touching a new trigger in
    // play does not grow the lists (the two pair lists trade places every Step).
    constexpr size_t ReservedContacts = 64;
    for (std::vector<ContactPair>* list : {&w.contacts, &w.nextContacts})
        if (list->capacity() < ReservedContacts) list->reserve(ReservedContacts);
    if (w.events.capacity() < 2 * ReservedContacts) w.events.reserve(2 * ReservedContacts);
    w.nextContacts.clear();
    for (const CharacterState& c : w.characters) FindPairs(w, c.slot);
    for (const BodyState& b : w.bodies) FindPairs(w, b.slot);
    std::sort(w.nextContacts.begin(), w.nextContacts.end());

    const std::vector<ContactPair>& was = w.contacts;
    const std::vector<ContactPair>& now = w.nextContacts;
    size_t i = 0, j = 0;
    while (i < was.size() || j < now.size()) {
        if (j == now.size() || (i < was.size() && was[i] < now[j])) {
            w.events.push_back(MakeEvent(w, ContactEventKind::Exit, was[i++]));
        } else if (i == was.size() || now[j] < was[i]) {
            w.events.push_back(MakeEvent(w, ContactEventKind::Enter, now[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(w.contacts, w.nextContacts);
}

}  // namespace Engine::PhysicsInternal
