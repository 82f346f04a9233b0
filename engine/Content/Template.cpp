/*
 * Turns a parsed content file into live objects. Both Instantiate overloads go through Build,
 * which creates the tree, resolves the references that waited for every object to exist, and
 * returns either the whole tree or, after a reported error, null.
 */
#include "engine/Content/Template.h"

#include <utility>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Json.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

Template::Template(Json root, std::string file)
    : root(std::make_unique<const Json>(std::move(root))), file(std::move(file)) {}

Template::~Template() = default;

namespace {
GameObject* Build(const Template& t, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    LoadContext ctx;
    ctx.file = t.File();
    ctx.strict = true;
    bool active = true;
    GameObject* root = ContentLoader::BuildTree(t.Root(), ctx, parent, active);
    ctx.ResolveDeferred();
    if (!ContentLoader::Report(ctx)) {
        Destroy(root);
        return nullptr;
    }
    // Callers pass both pointers or neither, so testing one covers both.
    if (position) root->GetTransform().SetPositionAndRotation(*position, *rotation);
    // Applied last, so that whatever activation triggers finds references and placement settled.
    root->SetActive(active);
    return root;
}
}  // namespace

GameObject* Instantiate(const Template& t, Transform* parent) { return Build(t, parent, nullptr, nullptr); }

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(t, parent, &position, &rotation);
}

}  // namespace Engine
