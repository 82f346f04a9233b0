/*
 * Loads scenes from JSON files in two stages. LoadSceneAsync queues an operation that the caller
 * shares, and each ProcessLoads call reads more of its text, taking progress up to 0.9. Once the
 * text is complete and activation is allowed, the current scenes are unloaded and the new one is
 * built. LoadScene uses the same queue but reads the file in one go.
 */
#include "engine/Scene/SceneManager.h"

#include <fstream>
#include <vector>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/World.h"

namespace Engine {

namespace {
// Read a slice per frame so a large scene reports progress instead of stalling one frame.
constexpr size_t ReadSlice = 64 * 1024;

struct State {
    std::vector<std::shared_ptr<SceneLoadOperation>> pending;
    Event<const std::string&> loaded;
};
State& S() {
    static State s;
    return s;
}

std::string ScenePath(const std::string& name) { return Resources::Locate("Scenes/" + name, {".json"}); }

}  // namespace

// Marks the operation done as well as failed, so code polling `done` does not wait forever.
void SceneManager::Fail(SceneLoadOperation& op, const std::string& error) {
    Log::Error(error);
    Trace::Write("scene_failed", {{"name", op.name}, {"error", error}});
    op.failed = op.done = true;
    op.progress = 1;
}

bool SceneManager::SceneExists(const std::string& name) { return !ScenePath(name).empty(); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name = name;
    op->path = ScenePath(name);
    // A missing scene yields an operation that has already failed and is never queued; callers do
    // not get null.
    if (op->path.empty()) {
        Fail(*op, "scene '" + name + "' not found in " + Resources::Root() + "/Scenes");
        return op;
    }
    S().pending.push_back(op);
    return op;
}

void SceneManager::LoadScene(const std::string& name) {
    auto op = LoadSceneAsync(name);
    op->read = 0;  // a plain load reads the whole file at the end of this frame
    // The largest size_t serves as a marker that ProcessLoads tests to read everything in one
    // pass.
    op->size = static_cast<size_t>(-1);
}

std::string SceneManager::ActiveSceneName() { return World::ActiveScene().name; }

Event<const std::string&>& SceneManager::SceneLoaded() { return S().loaded; }

void SceneManager::ProcessLoads() {
    auto& s = S();
    if (s.pending.empty()) return;
    // Works on a copy because a SceneLoaded handler may request another scene and grow `pending`;
    // that request waits for the next call.
    std::vector<std::shared_ptr<SceneLoadOperation>> work = s.pending;
    for (auto& op : work) {
        if (op->done) continue;
        bool whole = op->size == static_cast<size_t>(-1);
        // Below 0.9 the file is still being read. An operation held back by allowActivation sits
        // at 0.9 and does not read again.
        if (op->progress < 0.9f) {
            std::ifstream in(op->path, std::ios::binary);
            if (!in) {
                Fail(*op, "scene '" + op->name + "' cannot be read");
                continue;
            }
            in.seekg(0, std::ios::end);
            size_t total = static_cast<size_t>(in.tellg());
            // A 150,000-byte file takes three passes, ending at 65,536, 131,072 and 150,000 bytes,
            // with progress of about 0.39, 0.79 and 0.9.
            size_t want = whole ? total : std::min(total, op->read + ReadSlice);
            in.seekg(static_cast<std::streamoff>(op->read));
            std::string chunk(want - op->read, '\0');
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            op->text += chunk;
            op->read = want;
            op->progress = total == 0 ? 0.9f : 0.9f * static_cast<float>(op->read) / static_cast<float>(total);
            if (op->read < total) continue;
            op->progress = 0.9f;
        }
        if (!op->allowActivation) continue;
        // Activation: single mode replaces everything that does not survive loads.
        Json doc = Json::parse(op->text, nullptr, false);
        op->text.clear();
        // Tested before anything is unloaded, so a malformed file leaves the current scenes in
        // place.
        if (doc.is_discarded()) {
            Fail(*op, "scene '" + op->name + "' is not valid JSON");
            continue;
        }
        World::UnloadAllScenes();
        World::CreateScene(op->name);
        if (!ContentLoader::LoadScene(doc, op->path)) {
            Fail(*op, "scene '" + op->name + "' could not be built from " + op->path);
        }
        op->done = true;
        op->progress = 1;
        s.loaded.Raise(op->name);
    }
    // Removes finished and failed operations; those still reading or waiting for activation stay
    // for the next call.
    std::erase_if(s.pending, [](auto& op) { return op->done; });
}

void SceneManager::Reset() {
    S().pending.clear();
    S().loaded.Clear();
}

}  // namespace Engine
