#include <SDL2/SDL.h>

#include "engine/Backend/GL.h"
#include "engine/Core/Log.h"

namespace Engine::GL {

#define HS_GL_DEFINE(type, name) type name = nullptr;
HS_GL_FUNCTIONS(HS_GL_DEFINE)
#undef HS_GL_DEFINE

bool LoadFunctions() {
#define HS_GL_LOAD(type, name)                                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));               \
    if (!name) {                                                                    \
        Log::Error("OpenGL: the context lacks gl" #name);                           \
        return false;                                                               \
    }
    HS_GL_FUNCTIONS(HS_GL_LOAD)
#undef HS_GL_LOAD
    return true;
}

}  // namespace Engine::GL
