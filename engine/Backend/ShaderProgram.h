#pragma once
// Internal to the backend: a linked GLSL program and its uniform lookups.
#include <string_view>

#include "engine/Backend/GL.h"

namespace Engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    // Deletes the program (the context must be current).
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with the compiler's log written as an error naming `name`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    void Use() const { GL::UseProgram(program); }
    // The uniform's location; -1 (ignored by GL) if the program has none by that name.
    GLint Uniform(const char* uniformName) const { return GL::GetUniformLocation(program, uniformName); }
    GLuint Id() const { return program; }

private:
    GLuint program = 0;
};

}  // namespace Engine
