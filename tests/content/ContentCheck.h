#pragma once
// The content check: finds every JSON content file below a resources folder, loads each through
// the loader the game uses for its kind, and checks the preconditions the game relies on. Every
// function reports problems as lines naming the file; an empty list means the content is sound.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"

namespace ContentTest {

enum class ContentKind { Scene, Template, AnimatorController, Material, MixerSetup, Settings, Unknown };

// Name of a kind, for messages and test names.
const char* KindName(ContentKind kind);

struct ContentFile {
    std::string resourcePath;  // relative to the resources folder, without ".json"
    std::string file;          // full path
    ContentKind kind = ContentKind::Unknown;
};

// Every .json file below `root`, sorted by resource path, each classified by its place and shape.
std::vector<ContentFile> FindContent(const std::string& root);

// Loads the file through its kind's loader in the running `engine` (whose resources root must be
// the file's), runs one frame for objects that were built, and returns the load failures and the
// error lines logged meanwhile. Built objects are destroyed again.
std::vector<std::string> LoadProblems(Engine::TestEngine& engine, const ContentFile& f);

// Builds the file's objects (a template instance or a scene's roots) into the running engine;
// returns the roots, empty when it does not build. The caller destroys them.
std::vector<Engine::GameObject*> BuildObjects(const ContentFile& f);

// Each guard (AIHandle) below `root` carries two guns and three mood icons that exist.
void GuardProblems(Engine::GameObject& root, const std::string& where, std::vector<std::string>& out);
// Each player rig (FirstPersonController) below `root` has two or more footstep clips and a weapon
// object for each of `characters` characters.
void RigProblems(Engine::GameObject& root, std::size_t characters, const std::string& where,
                 std::vector<std::string>& out);
// The characters the gameplay controllers below `root` offer (the longest list); 0 when none.
std::size_t CharacterCount(Engine::GameObject& root);
// A level instance: one goal ("StealObject") with its win handle, a spawn point on the level's
// first win handle, and a path-point chain from the one active point to the goal.
void LevelProblems(Engine::GameObject& level, const std::string& where, std::vector<std::string>& out);
// The scenes the game loads by name: SplashScreen (the executable's first scene), LoadingScreen
// and GamePlay; without any of them a run never gets to play.
void SceneProblems(const std::vector<ContentFile>& files, std::vector<std::string>& out);
// The view templates: a template at a view's resource path carries the view's component on its
// root, a template carrying one sits at such a path, and orientation variants come in pairs.
void ViewTemplateProblems(const std::vector<ContentFile>& files, std::vector<std::string>& out);

}  // namespace ContentTest
