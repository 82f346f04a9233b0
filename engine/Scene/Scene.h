#pragma once
// A loaded scene: its name and root objects in order. The world owns scenes.
#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct Scene {
    int id = 0;
    std::string name;
    // Holds objects marked with DontDestroyOnLoad; never unloaded.
    bool persistent = false;
    std::vector<GameObject*> roots;
};

}  // namespace Engine
