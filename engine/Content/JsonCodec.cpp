/*
 * Reads and writes a described type through the functions stored in each FieldInfo, and queues
 * object references for later. A nested record's reader comes back into ReadFields with a longer
 * ctx.field path. Queued references write into their target when ctx.deferred is run, so the
 * target and ctx must stay in place until then.
 */
#include "engine/Content/JsonCodec.h"

namespace Engine {

void ReadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx) {
    std::string outer = ctx.field;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            if (ctx.strict) {
                ctx.field = outer;
                ctx.Error("unknown field '" + key + "'" + (type.name.empty() ? "" : " of " + type.name));
            }
            continue;
        }
        // With outer "Door.Lock" and key "pin", messages name Door.Lock.pin.
        ctx.field = outer.empty() ? key : outer + "." + key;
        f->read(object, value, ctx);
    }
    ctx.field = outer;
}

Json WriteFields(const TypeInfo& type, const void* object) {
    Json j = Json::object();
    for (auto& f : type.fields) j[f.name] = f.write(object);
    return j;
}

void JsonDetail::ReadObjectRef(const Json& j, LoadContext& ctx, std::function<void(Object*)> assign) {
    if (j.is_null()) return;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) {
        ctx.Error("expected {\"ref\": id}");
        return;
    }
    long long id = j["ref"].get<long long>();
    // Copied because ctx.field will have moved on to other fields by the time the reference is
    // resolved.
    std::string field = ctx.field;
    // Resolved once the whole file exists: references may point forward.
    ctx.deferred.push_back([&ctx, id, field, assign = std::move(assign)] {
        auto it = ctx.ids.find(id);
        std::string saved = ctx.field;
        ctx.field = field;
        if (it == ctx.ids.end())
            ctx.Error("unresolved reference to id " + std::to_string(id));
        else
            assign(it->second);
        ctx.field = saved;
    });
}

}  // namespace Engine
