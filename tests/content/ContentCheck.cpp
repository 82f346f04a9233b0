/*
 * Turns a resources folder into a sorted list of classified JSON files, loads single files through
 * the engine's loaders, and inspects built object trees for what the gameplay code depends on.
 * FindContent makes the records; LoadProblems and BuildObjects take one of them, while the scene
 * and view checks take the whole list and build no objects. The guard, rig and level checks need a
 * root that is already built, so BuildObjects comes before them. Resource paths are relative to
 * the scanned folder, so the engine's resources root must be that same folder when files are
 * loaded.
 */
#include "tests/content/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "Portico/PTKSettings.h"
#include "Tollgate/Privacy/PrivacyPages.h"
#include "Tollgate/TGSettings.h"
#include "shared/ProductServer.h"
#include "Portico/PTK_GamePlay.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Audio/AudioMixer.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/World.h"
#include "game/AIHandle.h"
#include "game/FirstPersonController.h"
#include "game/PathPoinstHandle.h"
#include "plugins/AdNetwork/AdNetworkSettings.h"
#include "plugins/NativeServices/GameService.h"
#include "game/WinAnimationHandle.h"

namespace ContentTest {

namespace {

using Engine::GameObject;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

// Settings assets are records, not object trees: each is read by its own loader, by path.
const std::map<std::string, std::function<bool(const std::string&)>>& SettingsLoaders() {
    // The keys serve two purposes: Classify calls a file a settings asset when its path is a key
    // here, and LoadProblems then looks up the loader under that key. A new settings asset
    // therefore needs just one entry.
    static const std::map<std::string, std::function<bool(const std::string&)>> loaders = {
        {PTKSettings::PTKSettingsResourcePath, [](const std::string& p) { return PTKSettings::LoadAsset(p) != nullptr; }},
        {HalvaneInteractive::Tollgate::TGSettings::TGSettingsResourcePath,
         [](const std::string& p) { return HalvaneInteractive::Tollgate::TGSettings::LoadAsset(p) != nullptr; }},
        {HalvaneInteractive::Shared::ServerSettings::ResourcePath,
         [](const std::string& p) { return HalvaneInteractive::Shared::ServerSettings::LoadAsset(p) != nullptr; }},
        {AdNetworkSDK::AdNetworkSettings::ResourcePath,
         [](const std::string& p) { return AdNetworkSDK::AdNetworkSettings::LoadAsset(p) != nullptr; }},
        {NativeServices::GameService::SettingsResourcePath,
         [](const std::string& p) { return NativeServices::GameServicesSettings::LoadAsset(p) != nullptr; }},
        {HalvaneInteractive::Tollgate::PrivacyPages::ResourcePath,
         [](const std::string& p) { return HalvaneInteractive::Tollgate::PrivacyPages::LoadAsset(p) != nullptr; }},
    };
    return loaders;
}

// The templates the game loads as views, by resource path (without the orientation suffix), and
// the component their root must carry.
struct ViewRule {
    const char* path;
    // Compared as exact text with the "type" of the components in the template's JSON, so renaming
    // a component type means changing it here too.
    const char* component;
};
constexpr ViewRule ViewRules[] = {
    {"HalvaneInteractive/FadeSystem/Fader", "FadeEvents"},
    {"HalvaneInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue", "ConsentDialogue"},
    {"HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/IconAd", "HalvaneAdsIcon"},
    {"HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/BannerAd", "HalvaneAdsBanner"},
    {"HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/InterstitialAd", "HalvaneAdsInterstitial"},
    {"HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/NativeAd", "HalvaneAdsNative"},
    {"HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/VideoAd", "HalvaneAdsVideo"},
};
// The leading space belongs to the suffix, because path and suffix are joined as they stand:
// ".../Prefabs/IconAd" becomes ".../Prefabs/IconAd (Portrait)".
constexpr const char* Orientations[] = {" (Landscape)", " (Portrait)"};

// With position 0, rfind can match only at the start of the string, so it does not search the
// rest.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The first matching rule wins, so the order decides for files that fit several. A document with
// both "layers" and "components" is an animator controller, not a template.
ContentKind Classify(const std::string& resourcePath, const Engine::Json& doc) {
    // The folder alone decides here, before the document is looked at. A scene file that is not
    // valid JSON stays a scene and is later reported as one that does not load.
    if (StartsWith(resourcePath, "Scenes/")) return ContentKind::Scene;
    // A failed parse is not an object either, so broken JSON outside Scenes/ ends as Unknown too;
    // LoadProblems reads the file again to tell the two apart.
    if (!doc.is_object()) return ContentKind::Unknown;
    // Exact paths come before the shape rules, so a settings asset may have a field such as
    // "groups" without being taken for another kind.
    if (SettingsLoaders().count(resourcePath)) return ContentKind::Settings;
    if (doc.contains("layers") || doc.contains("parameters")) return ContentKind::AnimatorController;
    if (doc.contains("groups")) return ContentKind::MixerSetup;
    if (StartsWith(resourcePath, "Materials/") || doc.contains("shading")) return ContentKind::Material;
    if (doc.contains("components") || doc.contains("children") || doc.contains("template"))
        return ContentKind::Template;
    return ContentKind::Unknown;
}

template <class T> void Collect(GameObject& root, std::vector<T*>& out) { root.GetComponentsInChildren(out, true); }

// The root counts as below itself, hence the comparison of addresses beside IsChildOf.
bool IsBelow(const GameObject& object, const GameObject& root) {
    return object.GetTransform().IsChildOf(root.GetTransform()) || &object == &root;
}

}  // namespace

const char* KindName(ContentKind kind) {
    switch (kind) {
        case ContentKind::Scene: return "scene";
        case ContentKind::Template: return "template";
        case ContentKind::AnimatorController: return "animator controller";
        case ContentKind::Material: return "material";
        case ContentKind::MixerSetup: return "mixer set-up";
        case ContentKind::Settings: return "settings asset";
        case ContentKind::Unknown: return "unknown";
    }
    // Reached only for a value that is none of the enumerators, such as one made by a cast.
    return "unknown";
}

std::vector<ContentFile> FindContent(const std::string& root) {
    std::vector<ContentFile> out;
    namespace fs = std::filesystem;
    // With an error code the walk ends on a failure instead of throwing, so a root folder that
    // does not exist gives an empty list.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        ContentFile f;
        f.file = it->path().string();
        // The generic form uses forward slashes on every platform, which the path comparisons with
        // "Scenes/" and the settings keys rely on.
        std::string rel = fs::relative(it->path(), root).generic_string();
        // Cuts the five characters of ".json": "Scenes/GamePlay.json" has 20 characters and keeps
        // the first 15, "Scenes/GamePlay". The extension test above makes sure that the ending is
        // there.
        f.resourcePath = rel.substr(0, rel.size() - 5);
        f.kind = Classify(f.resourcePath, Engine::ContentLoader::ReadFile(f.file));
        out.push_back(std::move(f));
    }
    // Directory iteration has no specified order; sorting keeps the order of tests and messages
    // the same from run to run.
    std::sort(out.begin(), out.end(), [](const ContentFile& a, const ContentFile& b) { return a.resourcePath < b.resourcePath; });
    return out;
}

// A template is found by resource path under the engine's resources root, a scene by its full file
// path. Other kinds build no objects and return an empty list.
std::vector<GameObject*> BuildObjects(const ContentFile& f) {
    std::vector<GameObject*> built;
    if (f.kind == ContentKind::Template) {
        if (auto t = Engine::Resources::Load<Engine::Template>(f.resourcePath))
            if (GameObject* o = Engine::Instantiate(*t)) built.push_back(o);
    } else if (f.kind == ContentKind::Scene) {
        // The scene's roots are found by comparing the world before and after the load. With root
        // A before and A, B, C after, the result is B and C, so objects already in the world are
        // never handed to a caller that will destroy them.
        std::vector<GameObject*> before, after;
        Engine::World::AllRoots(before);
        const Engine::Json doc = Engine::ContentLoader::ReadFile(f.file);
        // A document that failed to parse is stopped here and does not reach the scene loader.
        if (!doc.is_discarded() && Engine::ContentLoader::LoadScene(doc, f.file)) {
            Engine::World::AllRoots(after);
            const std::set<GameObject*> old(before.begin(), before.end());
            for (GameObject* r : after)
                if (!old.count(r)) built.push_back(r);
        }
    }
    return built;
}

std::vector<std::string> LoadProblems(Engine::TestEngine& engine, const ContentFile& f) {
    std::vector<std::string> problems;
    // The engine may have logged before this call, so only later entries count: with 3 entries now
    // and 5 at the end, entries 3 and 4 are examined.
    const size_t logsBefore = engine.Logs().size();
    bool loaded = false;
    switch (f.kind) {
        case ContentKind::Scene:
        case ContentKind::Template: {
            std::vector<GameObject*> built = BuildObjects(f);
            loaded = !built.empty();
            // The first frame runs every Start, where components look up what they were given.
            if (loaded) engine.StepFrames(1);
            // The frame just run may have destroyed a root already, so each is tested first. This
            // happens before the log is read, so errors logged while destroying are reported as
            // well.
            for (GameObject* o : built)
                if (o->IsAlive()) Engine::Destroy(o);
            break;
        }
        case ContentKind::AnimatorController:
            loaded = Engine::AnimatorController::LoadResource(f.resourcePath) != nullptr;
            break;
        case ContentKind::Material:
            loaded = Engine::MaterialAsset::Load(f.resourcePath) != nullptr;
            break;
        case ContentKind::MixerSetup: {
            Engine::AudioMixer mixer;
            loaded = mixer.LoadSetupFile(f.file);
            break;
        }
        case ContentKind::Settings:
            // The lookup throws for a path without an entry; Classify gives this kind only to
            // paths that have one, so records from FindContent are fine.
            loaded = SettingsLoaders().at(f.resourcePath)(f.resourcePath);
            break;
        // Returns at once, so an unknown file gets this one message and not a second one saying
        // that it does not load.
        case ContentKind::Unknown:
            problems.push_back(f.file + (Engine::ContentLoader::ReadFile(f.file).is_discarded()
                                             ? ": is not a JSON document"
                                             : ": no loader reads this kind of content (add it to the content check)"));
            return problems;
    }
    // A failed load and logged errors are reported side by side; a file that loads still has
    // problems when its load or first frame logged an error.
    if (!loaded) problems.push_back(f.file + ": the " + std::string(KindName(f.kind)) + " does not load");
    for (size_t i = logsBefore; i < engine.Logs().size(); ++i)
        if (engine.Logs()[i].level == Engine::LogLevel::Error) problems.push_back(engine.Logs()[i].text);
    return problems;
}

void GuardProblems(GameObject& root, const std::string& where, std::vector<std::string>& out) {
    std::vector<AIHandle*> guards;
    Collect(root, guards);
    for (AIHandle* g : guards) {
        const GameObject& guard = g->GetGameObject();
        const std::string name = where + ": guard '" + guard.Name() + "'";
        // Counts the entries that are set and lie below this guard. The handle is tested before it
        // is dereferenced, so an empty entry is simply not counted.
        auto present = [&](const auto& list) {
            return std::count_if(list.begin(), list.end(), [&](const auto& h) { return h && IsBelow(*h, guard); });
        };
        // Both the length and the usable entries must be two: a list of two with one empty reports
        // "has 1 of 2", and three good guns report "has 3 of 3". The order, patrol before bust, is
        // not checked.
        if (g->Guns.size() != 2 || present(g->Guns) != 2)
            out.push_back(name + " needs two guns below it (patrol, bust), has " + std::to_string(present(g->Guns)) +
                          " of " + std::to_string(g->Guns.size()));
        if (g->MoodEmojies.size() != 3 || present(g->MoodEmojies) != 3)
            out.push_back(name + " needs three mood icons below it (calm, alert, bust), has " +
                          std::to_string(present(g->MoodEmojies)) + " of " + std::to_string(g->MoodEmojies.size()));
        // These two need only be set; unlike guns and icons, they are not required to lie below
        // the guard.
        if (!g->FieldofView) out.push_back(name + " has no vision cone (FieldofView)");
        if (!g->PlayerLookTarget) out.push_back(name + " has no PlayerLookTarget");
    }
}

std::size_t CharacterCount(GameObject& root) {
    std::vector<PTK_GamePlay*> controllers;
    Collect(root, controllers);
    // Takes the longest list and not the sum: controllers with 2 and 3 players give 3.
    std::size_t most = 0;
    for (PTK_GamePlay* c : controllers) most = std::max(most, c->Players.size());
    return most;
}

void RigProblems(GameObject& root, std::size_t characters, const std::string& where, std::vector<std::string>& out) {
    std::vector<FirstPersonController*> rigs;
    Collect(root, rigs);
    for (FirstPersonController* rig : rigs) {
        const std::string name = where + ": player rig '" + rig->GetGameObject().Name() + "'";
        const auto clips = std::count_if(rig->m_FootstepSounds.begin(), rig->m_FootstepSounds.end(),
                                         [](const auto& c) { return c != nullptr; });
        // A null clip fails the rig even when enough others remain: three entries with one null
        // give 2 of 3. The cast is there because count_if returns a signed number and size() an
        // unsigned one.
        if (clips < 2 || clips != static_cast<long>(rig->m_FootstepSounds.size()))
            out.push_back(name + " needs two or more footstep clips, has " + std::to_string(clips) + " of " +
                          std::to_string(rig->m_FootstepSounds.size()));
        // Without any known characters a rig must still have a weapon object at index 0.
        const std::size_t needed = std::max<std::size_t>(characters, 1);
        for (std::size_t i = 0; i < needed; ++i) {
            // The position in HitObjects is the character's number, so with three characters and
            // two good entries only character 2 is reported. Entries beyond the needed number are
            // not looked at.
            const bool ok = i < rig->HitObjects.size() && rig->HitObjects[i] &&
                            IsBelow(*rig->HitObjects[i], rig->GetGameObject());
            if (!ok) out.push_back(name + " has no weapon object for character " + std::to_string(i));
        }
    }
}

void LevelProblems(GameObject& level, const std::string& where, std::vector<std::string>& out) {
    // An explicit stack walks the whole tree, starting with the level's own root. Active state is
    // not asked here, because inactive path points are part of a normal level.
    std::vector<Engine::Transform*> todo{&level.GetTransform()};
    std::vector<GameObject*> goals, points;
    while (!todo.empty()) {
        Engine::Transform* t = todo.back();
        todo.pop_back();
        GameObject& o = t->GetGameObject();
        if (o.CompareTag("StealObject")) goals.push_back(&o);
        if (o.CompareTag(FirstPersonController::PathPointTag)) points.push_back(&o);
        for (Engine::Transform* c : t->Children()) todo.push_back(c);
    }
    // Stops here when the goal is missing or ambiguous, since the walk along the path needs one
    // object to end at.
    if (goals.size() != 1) {
        out.push_back(where + ": a level has one goal tagged \"StealObject\", found " + std::to_string(goals.size()));
        return;
    }
    GameObject* goal = goals.front();
    if (!goal->GetComponent<WinAnimationHandle>()) out.push_back(where + ": the goal has no WinAnimationHandle");
    // Looked up apart from the goal: the first handle in the level may sit on another object, and
    // that one must hold the spawn point.
    auto* first = level.GetComponentInChildren<WinAnimationHandle>(true);
    if (!first || !first->PlayerSpawnPoint) out.push_back(where + ": the level's first WinAnimationHandle has no PlayerSpawnPoint");

    std::vector<GameObject*> active;
    // ActiveSelf is the object's own flag, so an inactive parent does not rule a point out.
    for (GameObject* p : points)
        if (p->ActiveSelf()) active.push_back(p);
    if (active.size() != 1) {
        out.push_back(where + ": the path starts at one active path point, found " + std::to_string(active.size()));
        return;
    }
    // Remembering visited points makes the walk end even on a circular chain: with A to B to A,
    // the second insert of A fails and the loop is reported at A.
    std::set<GameObject*> seen;
    GameObject* at = active.front();
    while (at != goal) {
        if (!seen.insert(at).second) {
            out.push_back(where + ": the path loops at '" + at->Name() + "'");
            return;
        }
        // The walk follows NextPathPoint alone; later points need no tag, and the goal needs no
        // PathPoinstHandle because the loop ends on reaching it.
        auto* gate = at->GetComponent<PathPoinstHandle>();
        if (!gate || !gate->NextPathPoint) {
            out.push_back(where + ": the path ends at '" + at->Name() + "' before the goal");
            return;
        }
        at = gate->NextPathPoint.Get();
    }
}

void SceneProblems(const std::vector<ContentFile>& files, std::vector<std::string>& out) {
    for (const char* name : {"SplashScreen", "LoadingScreen", "GamePlay"}) {
        const std::string path = std::string("Scenes/") + name;
        const bool found = std::any_of(files.begin(), files.end(), [&](const ContentFile& f) {
            return f.resourcePath == path && f.kind == ContentKind::Scene;
        });
        if (!found) out.push_back(path + ": the scene is missing; the game loads it by name");
    }
}

void ViewTemplateProblems(const std::vector<ContentFile>& files, std::vector<std::string>& out) {
    // Holds pointers into `files`, which stay valid because the list is not changed during the
    // call.
    std::map<std::string, const ContentFile*> byPath;
    for (const ContentFile& f : files) byPath[f.resourcePath] = &f;
    // Reads the component types from the JSON without building anything. Components on children
    // are not included, and a malformed list gives an empty set, which fails the rule at a view's
    // path.
    auto rootTypes = [](const ContentFile& f) {
        std::set<std::string> types;
        const Engine::Json doc = Engine::ContentLoader::ReadFile(f.file);
        if (doc.is_object() && doc.contains("components") && doc["components"].is_array())
            for (const auto& c : doc["components"])
                if (c.is_object() && c.contains("type") && c["type"].is_string()) types.insert(c["type"].get<std::string>());
        return types;
    };
    for (const ContentFile& f : files) {
        if (f.kind != ContentKind::Template) continue;
        const std::set<std::string> types = rootTypes(f);
        // Every template is held against every rule, so one that sits at one view's path but also
        // carries another view's component is reported for that second component.
        for (const ViewRule& rule : ViewRules) {
            bool atPath = false;
            for (const char* o : Orientations) atPath = atPath || f.resourcePath == std::string(rule.path) + o;
            if (atPath && !types.count(rule.component))
                out.push_back(f.file + ": a view template carries " + rule.component + " on its root");
            if (!atPath && types.count(rule.component))
                out.push_back(f.file + ": carries the view component " + std::string(rule.component) +
                              " but is not at its resource path " + rule.path + " (Landscape|Portrait)");
            // Starts from a file that exists, so a view with neither orientation present is not
            // reported here. The template's own orientation is always in the map, which leaves the
            // other one to be found missing.
            if (atPath)
                for (const char* o : Orientations)
                    if (!byPath.count(std::string(rule.path) + o))
                        out.push_back(f.file + ": its other orientation " + std::string(rule.path) + o + " is missing");
        }
    }
}

}  // namespace ContentTest
