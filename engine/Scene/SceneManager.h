#pragma once
// Scenes by name from Resources/Scenes/<name>.json. Loads happen at the end of the frame that
// asked for them, in single mode: every loaded scene is replaced; objects kept with
// DontDestroyOnLoad stay.
#include <memory>
#include <string>

#include "engine/Core/AsyncOperation.h"
#include "engine/Events/Event.h"

namespace Engine {

// A background scene load. Progress rises to 0.9 while the file is read; with activation held
// back it stops there, and the load is done only after AllowSceneActivation(true).
class SceneLoadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    float Progress() const override { return progress; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
    const std::string& SceneName() const { return name; }
    // True when the scene file could not be read or built (the load is then done, nothing changed).
    bool Failed() const { return failed; }

private:
    friend class SceneManager;
    std::string name;
    std::string path;
    std::string text;
    size_t size = 0;
    size_t read = 0;
    float progress = 0;
    bool allowActivation = true;
    bool done = false;
    bool failed = false;
};

class SceneManager {
public:
    // Requests a single-mode load at the end of this frame. Unknown scenes log an error.
    static void LoadScene(const std::string& name);
    // Starts a background load; it reads over the following frames.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Name of the scene new objects go to.
    static std::string ActiveSceneName();
    static bool SceneExists(const std::string& name);
    // Raised after a scene has been loaded and its objects awoken (argument: its name).
    static Event<const std::string&>& SceneLoaded();

    // Frame loop, phase 8.
    static void ProcessLoads();
    static void Reset();

private:
    // Ends a load as failed, logged and traced ("scene_failed"): an unattended run (headless,
    // the bot) stops on it instead of waiting for a scene that will never come.
    static void Fail(SceneLoadOperation& op, const std::string& error);
};

}  // namespace Engine
