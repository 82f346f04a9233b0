#pragma once
// Builds live objects from content JSON (scenes and templates).
//
// An object entry:
//   {"id": 1, "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//    "transform": {"position": [0,1,0], "rotation": [0,90,0], "scale": [1,1,1]},
//    "components": [{"type": "BoxCollider", "id": 2, "enabled": true, "fields": {"size": [1,2,1]}}],
//    "children": [ ...entries... ]}
// or an instance of a template, with optional overrides of the instance's root:
//   {"template": "Templates/Guard", "name": "Guard A", "transform": {...},
//    "overrides": {"GuardAI": {"BustDelay": 3}}, "components": [...], "children": [...]}
// References inside fields use the local ids of the same file: {"ref": 2}.
// A tree more than 128 objects deep (counted through template instances) is refused.
#include <functional>
#include <string>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Content/LoadContext.h"

namespace Engine {

class GameObject;
class Transform;
struct Scene;

class ContentLoader {
public:
    using SectionHandler = std::function<void(const Json& value, LoadContext& ctx)>;

    // Builds one object tree with its root held inactive (no lifecycle yet); the caller resolves
    // ctx's deferred references, then activates the root as authored. Null on errors (in ctx).
    static GameObject* BuildTree(const Json& entry, LoadContext& ctx, Transform* parent, bool& authoredActive);
    // Builds a scene document {"objects": [...], other registered sections} into the active scene.
    // Returns false and logs every error (and destroys what was built) when the content is bad.
    static bool LoadScene(const Json& doc, const std::string& file);
    // Top-level scene keys other than "objects" (render settings, for instance).
    static void RegisterSceneSection(const std::string& key, SectionHandler handler);
    // Logs the context's errors; true when there were none.
    static bool Report(const LoadContext& ctx);
    // Parses a content file; logs and returns a discarded value on failure.
    static Json ReadFile(const std::string& path);
};

}  // namespace Engine
