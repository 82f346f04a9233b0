/*
 * Turns parsed content JSON into live game objects, for whole scenes and for single trees.
 * LoadScene hands each entry to BuildTree, and Build recurses through ApplyCommon for children and
 * through BuildInstance for templates. Problems are collected in the LoadContext instead of
 * stopping the load, so one pass can report several. References wait in the context until the
 * objects they name exist, and roots stay inactive until then, so the order is build, resolve,
 * check for errors, activate.
 */
#include "engine/Content/ContentLoader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Content/JsonCodec.h"
#include "engine/Content/Template.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"

namespace Engine {

namespace {

// Stops a template that contains itself, directly or through others. The object limit would not
// catch a template whose root is again an instance, because entering a template adds no object
// level.
constexpr int MaxTemplateDepth = 16;
// Objects below objects, counted across template instances. Building (and later every walk of
// the hierarchy) recurses once per level, so a file nested thousands deep would overflow the
// stack; shipped content stays under ten.
constexpr int MaxObjectDepth = 128;

// How deep the entry being built sits: template instances inside templates, and objects.
struct Depth {
    int templates = 0;
    int objects = 0;
};

std::map<std::string, ContentLoader::SectionHandler>& Sections() {
    static std::map<std::string, ContentLoader::SectionHandler> s;
    return s;
}

// Makes an object or component reachable by reference; an entry without the key simply cannot be
// referred to. On a duplicate, emplace keeps the first owner: if two entries say 5, references to
// 5 go to the earlier one and the second is reported.
void Register(LoadContext& ctx, const Json& entry, const char* key, Object* o) {
    if (!entry.contains(key)) return;
    if (!entry[key].is_number_integer()) {
        ctx.Error(std::string("'") + key + "' must be an integer");
        return;
    }
    long long id = entry[key].get<long long>();
    if (!ctx.ids.emplace(id, o).second) ctx.Error("duplicate id " + std::to_string(id));
}

// Applies only the keys present, so an instance keeps its template's value for the others. Within
// a key nothing is merged: a scale giving only y as 2 starts from One() and sets 1, 2, 1 whatever
// the scale was before.
void ReadTransform(const Json& t, Transform& tr, LoadContext& ctx) {
    ctx.field = "transform";
    if (!t.is_object()) {
        ctx.Error("expected an object");
        ctx.field.clear();
        return;
    }
    for (auto& [key, value] : t.items()) {
        ctx.field = "transform." + key;
        if (key == "position") {
            Vector3 p;
            JsonCodec<Vector3>::Read(p, value, ctx);
            tr.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            JsonCodec<Quaternion>::Read(q, value, ctx);
            tr.SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s = Vector3::One();
            JsonCodec<Vector3>::Read(s, value, ctx);
            tr.SetLocalScale(s);
        } else {
            ctx.Error("unknown transform key");
        }
    }
    ctx.field.clear();
}

void ReadComponents(const Json& list, GameObject& go, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.field = "components";
        ctx.Error("expected an array");
        ctx.field.clear();
        return;
    }
    for (const Json& c : list) {
        std::string type = c.is_object() && c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
        const TypeInfo* info = TypeRegistry::FindByName(type);
        if (!info) {
            ctx.field.clear();
            ctx.Error("object '" + go.Name() + "': unknown component type '" + type + "'");
            continue;
        }
        Component* comp = go.AddComponent(*info);
        // Components and objects share one id table, so a component may not reuse its object's id.
        Register(ctx, c, "id", comp);
        for (auto& [key, value] : c.items()) {
            if (key == "type" || key == "id") continue;
            if (key == "enabled") {
                if (value.is_boolean()) comp->SetEnabled(value.get<bool>());
                else ctx.Error("object '" + go.Name() + "': component " + type + ": enabled must be true or false");
                continue;
            }
            if (key != "fields") {
                ctx.Error("object '" + go.Name() + "': component " + type + ": unknown key '" + key + "'");
                continue;
            }
            if (!value.is_object()) {
                ctx.Error("object '" + go.Name() + "': component " + type + ": fields must be an object");
                continue;
            }
            // Field names in messages read "<object>.<Type>.<field>".
            for (auto& [fname, fvalue] : value.items()) {
                ctx.field = go.Name() + "." + type + "." + fname;
                // An unknown field is an error here even when ctx.strict is off; for nested
                // records ReadFields decides by that flag.
                if (const FieldInfo* f = info->FindField(fname)) f->read(comp, fvalue, ctx);
                else ctx.Error("unknown field");
            }
            ctx.field.clear();
        }
    }
}

GameObject* Build(const Json& e, LoadContext& ctx, Transform* parent, bool& activeOut, Depth depth);

void ApplyCommon(const Json& e, GameObject& go, LoadContext& ctx, Depth depth) {
    static const char* known[] = {"id", "name", "tag", "layer", "active", "transform", "components", "children",
                                  "template", "overrides"};
    for (auto& [key, value] : e.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) ctx.Error("object '" + go.Name() + "': unknown key '" + key + "'");
    }
    if (e.contains("name") && e["name"].is_string()) go.SetName(e["name"].get<std::string>());
    if (e.contains("tag")) {
        if (e["tag"].is_string()) go.SetTag(e["tag"].get<std::string>());
        else ctx.Error("object '" + go.Name() + "': tag must be a string");
    }
    if (e.contains("layer")) {
        if (e["layer"].is_number_integer() && e["layer"].get<int>() >= 0 && e["layer"].get<int>() < 32)
            go.SetLayer(e["layer"].get<int>());
        else ctx.Error("object '" + go.Name() + "': layer must be 0..31");
    }
    if (e.contains("transform")) ReadTransform(e["transform"], go.GetTransform(), ctx);
    if (e.contains("components")) ReadComponents(e["components"], go, ctx);
    if (e.contains("children")) {
        if (!e["children"].is_array()) ctx.Error("object '" + go.Name() + "': children must be an array");
        else
            for (const Json& child : e["children"]) {
                bool childActive = true;
                const Depth below{depth.templates, depth.objects + 1};
                GameObject* c = Build(child, ctx, &go.GetTransform(), childActive, below);
                if (c) c->SetActive(childActive);  // under a held root: no lifecycle yet
            }
    }
}

// Builds the template's tree in a context of its own, then lays the entry over the root: overrides
// first, common keys after. It returns null when templates nest too deep, the template is not
// found or its root could not be built.
GameObject* BuildInstance(const Json& e, LoadContext& ctx, Transform* parent, bool& activeOut, Depth depth) {
    std::string path = e["template"].is_string() ? e["template"].get<std::string>() : "";
    if (depth.templates >= MaxTemplateDepth) {
        ctx.Error("templates nested too deep at '" + path + "'");
        return nullptr;
    }
    auto t = Resources::Load<Template>(path);
    if (!t) {
        ctx.Error("template '" + path + "' not found");
        return nullptr;
    }
    // The template's ids are its own; its references resolve inside it.
    LoadContext inner;
    inner.file = t->File();
    inner.strict = ctx.strict;
    bool innerActive = true;
    // The instance's root takes the place of the entry, so the object level stays: an entry at
    // level 3 gives a root at 3 and children at 4.
    const Depth innerDepth{depth.templates + 1, depth.objects};
    GameObject* root = Build(t->Root(), inner, parent, innerActive, innerDepth);
    // Must run before inner goes out of scope, since the queued lambdas hold a reference to it,
    // and before the errors are copied, so that unresolved references are among them.
    inner.ResolveDeferred();
    for (auto& err : inner.errors) ctx.errors.push_back(err);
    if (!root) return nullptr;
    activeOut = e.contains("active") ? (e["active"].is_boolean() && e["active"].get<bool>()) : innerActive;
    // This id goes into the outer context, so the surrounding file can refer to the instance's
    // root but not to objects inside the template.
    Register(ctx, e, "id", root);
    if (e.contains("overrides")) {
        const Json& ov = e["overrides"];
        if (!ov.is_object()) ctx.Error("overrides must be an object");
        else
            for (auto& [type, fields] : ov.items()) {
                const TypeInfo* info = TypeRegistry::FindByName(type);
                // The dynamic type must match exactly, so a class derived from the named one is
                // not found. There is no break: with two matches the last one takes the overrides.
                Component* target = nullptr;
                if (info)
                    for (Component* c : root->Components())
                        if (std::type_index(typeid(*c)) == info->type) target = c;
                if (!target) {
                    ctx.Error("override of '" + type + "' but the template's root has no such component");
                    continue;
                }
                ctx.field = root->Name() + "." + type;
                // Read with the outer context, so a reference in an override names an id of the
                // entry's own file. It is resolved after the template's references and so replaces
                // them.
                ReadFields(*info, target, fields, ctx);
                ctx.field.clear();
            }
    }
    ApplyCommon(e, *root, ctx, innerDepth);
    return root;
}

// Creates one object and, through ApplyCommon, everything below it. Null comes back for an entry
// that is not an object, is too deep or names an unusable template; other mistakes are recorded
// and the object is still returned, so the rest of the tree gets checked too.
GameObject* Build(const Json& e, LoadContext& ctx, Transform* parent, bool& activeOut, Depth depth) {
    if (!e.is_object()) {
        ctx.Error("object entry must be a JSON object");
        return nullptr;
    }
    // The root is level 0, so levels 0 to 127 pass and level 128 is refused before anything is
    // created for it.
    if (depth.objects >= MaxObjectDepth) {
        ctx.Error("objects nested more than " + std::to_string(MaxObjectDepth) + " levels deep");
        return nullptr;
    }
    if (e.contains("template")) return BuildInstance(e, ctx, parent, activeOut, depth);
    std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "GameObject";
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);  // held: no lifecycle until the caller activates the tree
    if (parent) go->GetTransform().SetParent(parent, false);
    activeOut = true;
    if (e.contains("active")) {
        if (e["active"].is_boolean()) activeOut = e["active"].get<bool>();
        else ctx.Error("object '" + name + "': active must be true or false");
    }
    // Registered before the components and children, so the parent keeps an id that one of them
    // repeats.
    Register(ctx, e, "id", go);
    ApplyCommon(e, *go, ctx, depth);
    return go;
}

}  // namespace

GameObject* ContentLoader::BuildTree(const Json& entry, LoadContext& ctx, Transform* parent, bool& authoredActive) {
    authoredActive = true;
    GameObject* root = Build(entry, ctx, parent, authoredActive, {});
    if (root) root->SetActive(false);
    return root;
}

bool ContentLoader::Report(const LoadContext& ctx) {
    for (auto& e : ctx.errors) Log::Error("content: ", e);
    return ctx.errors.empty();
}

// Both failures give a discarded value, which callers can test with is_discarded; LoadScene
// refuses it because it is not an object.
Json ContentLoader::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("content: cannot read ", path);
        return Json(Json::value_t::discarded);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) Log::Error("content: ", path, " is not valid JSON");
    return j;
}

// A second handler for the same key replaces the first. One registered for objects or name would
// not be reached, as LoadScene skips those keys.
void ContentLoader::RegisterSceneSection(const std::string& key, SectionHandler handler) {
    Sections()[key] = std::move(handler);
}

bool ContentLoader::LoadScene(const Json& doc, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    ctx.strict = true;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("a scene is an object with an \"objects\" array");
        return Report(ctx);
    }
    std::vector<std::pair<GameObject*, bool>> roots;
    for (const Json& entry : doc["objects"]) {
        bool active = true;
        if (GameObject* r = BuildTree(entry, ctx, nullptr, active)) roots.emplace_back(r, active);
    }
    ctx.ResolveDeferred();
    // Sections run after the objects are built but before the error check, so a handler can still
    // fail the load through ctx.
    for (auto& [key, value] : doc.items()) {
        if (key == "objects" || key == "name") continue;
        auto it = Sections().find(key);
        ctx.field = key;
        if (it == Sections().end()) ctx.Error("unknown scene section");
        else it->second(value, ctx);
        ctx.field.clear();
    }
    if (!Report(ctx)) {
        for (auto& [r, active] : roots) Destroy(r);
        return false;
    }
    // Every root takes its authored flag before any Awake runs, so a component that switches
    // another root on or off in Awake is not overridden by that root's authored value.
    for (auto& [r, active] : roots) World::SetActiveSelfQuietly(*r, active);
    // An Awake run for one root may destroy another, so each is tested just before its turn.
    for (auto& [r, active] : roots)
        if (r->IsAlive()) World::RefreshHierarchy(*r);
    return true;
}

}  // namespace Engine
