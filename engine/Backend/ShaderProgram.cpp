/*
 * Compiles a vertex and a fragment stage and links them into one GL program. Build sends both
 * sources through Compile, which returns 0 for a stage that fails, and keeps a program only when
 * linking succeeds. Each failure is logged under the name the caller gave.
 */
#include "engine/Backend/ShaderProgram.h"

#include <string>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
GLuint Compile(std::string_view name, GLenum stage, const char* source) {
    GLuint shader = GL::CreateShader(stage);
    GL::ShaderSource(shader, 1, &source, nullptr);
    GL::CompileShader(shader);
    GLint ok = 0;
    GL::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GL::GetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("Shader '", name, "' (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", ") does not compile: ", log);
        GL::DeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program) GL::DeleteProgram(program);
}

bool ShaderProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both; whichever did
    // compile is freed here.
    if (!vs || !fs) {
        if (vs) GL::DeleteShader(vs);
        if (fs) GL::DeleteShader(fs);
        return false;
    }
    program = GL::CreateProgram();
    GL::AttachShader(program, vs);
    GL::AttachShader(program, fs);
    GL::LinkProgram(program);
    // GL only marks an attached shader for deletion, so both stages live on until the program is
    // deleted.
    GL::DeleteShader(vs);
    GL::DeleteShader(fs);
    GLint ok = 0;
    GL::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GL::GetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("Shader '", name, "' does not link: ", log);
        GL::DeleteProgram(program);
        // Back to 0, so the destructor does not delete the program a second time.
        program = 0;
        return false;
    }
    return true;
}

}  // namespace Engine
