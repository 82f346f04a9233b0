#pragma once
// An object template (a content file describing one object tree), instantiated into live objects.
#include <memory>
#include <string>

#include "engine/Content/JsonFwd.h"
#include "engine/Math/Math.h"
#include "engine/Resources/Asset.h"

namespace Engine {

class GameObject;
class Transform;

class Template : public Asset {
public:
    Template(Json root, std::string file);
    ~Template() override;
    const Json& Root() const { return *root; }
    const std::string& File() const { return file; }

private:
    std::unique_ptr<const Json> root;  // held by pointer so this header needs no JSON library
    std::string file;
};

// Builds the template's objects under `parent` (null: a root of the active scene), runs their
// Awake/OnEnable, and returns the root; null (with the errors logged) when the content is bad.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

}  // namespace Engine
