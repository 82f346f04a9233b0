/*
 * Defines the OpenGL function pointers, fills them by name from the current context, and grows and
 * refills GL buffers. LoadFunctions stops at the first name the context lacks, so after a failed
 * first load the remaining pointers are still null.
 */
#include <SDL2/SDL.h>

#include <algorithm>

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

void FillBuffer(GLenum target, GLsizeiptr& capacity, GLsizeiptr needed, const void* data) {
    if (needed > capacity) {
        // Growing by at least half keeps reallocations rare: with capacity 1000, needing 1100
        // allocates 1500, while needing 4000 allocates exactly 4000.
        capacity = std::max(needed, capacity + capacity / 2);
        BufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    if (needed > 0) BufferSubData(target, 0, needed, data);
}

}  // namespace Engine::GL
