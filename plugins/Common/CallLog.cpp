#include "plugins/Common/CallLog.h"

#include "engine/Time/Time.h"

namespace Plugins {

CallLog::CallLog(size_t capacity) : capacity(capacity < 1 ? 1 : capacity) {
    // Whole from the start, so recording a call during play never grows it.
    ring.reserve(this->capacity);
}

void CallLog::Add(std::string_view call, std::string_view detail) {
    ++total;
    if (ring.size() < capacity) {
        ring.push_back({Engine::Time::FrameCount(), std::string(call), std::string(detail)});
        return;
    }
    // Full: overwrite the oldest in place so the strings keep their capacity.
    PluginCall& slot = ring[head];
    slot.frame = Engine::Time::FrameCount();
    slot.call.assign(call);
    slot.detail.assign(detail);
    head = (head + 1) % capacity;
}

std::vector<PluginCall> CallLog::Calls() const {
    std::vector<PluginCall> out;
    out.reserve(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) out.push_back(ring[(head + i) % ring.size()]);
    return out;
}

const PluginCall* CallLog::Last(std::string_view call) const {
    for (size_t i = ring.size(); i-- > 0;) {
        const PluginCall& c = ring[(head + i) % ring.size()];
        if (c.call == call) return &c;
    }
    return nullptr;
}

int CallLog::Count(std::string_view call) const {
    int n = 0;
    for (const PluginCall& c : ring)
        if (c.call == call) ++n;
    return n;
}

void CallLog::Clear() {
    ring.clear();
    head = 0;
    total = 0;
}

}  // namespace Plugins
