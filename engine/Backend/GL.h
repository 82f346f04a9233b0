/*
 * Gives the backend its own set of OpenGL function pointers, declared in Engine::GL from a single
 * list macro. Each row of the list pairs a pointer type with a short name, and expanding the list
 * with a small helper macro repeats the same text for each entry. LoadFunctions has to succeed
 * with a context current before code calls through the pointers. FillBuffer acts on whichever
 * buffer is bound to its target and tracks the storage size in a variable the caller owns, so that
 * variable must stay paired with one buffer.
 */
#pragma once
// Internal to the backend: the OpenGL 3.3 core entry points the engine uses, loaded at run time
// through SDL (no link-time dependency on a GL vendor library's exports).
#include <GL/glcorearb.h>

// The argument X is itself a macro taking a type and a name, and it is applied once to each row,
// so declarations and other per-function code can be produced from one list and cannot drift
// apart. Names drop the gl prefix: glViewport is listed as Viewport. A new function needs one new
// row, and its type must belong to the function named beside it, because the pointer is called
// with that type's signature. Every row but the last ends in a backslash; a row without one ends
// the macro there.
#define HS_GL_FUNCTIONS(X)                                              \
    X(PFNGLGETSTRINGPROC, GetString)                                     \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                 \
    X(PFNGLGETERRORPROC, GetError)                                       \
    X(PFNGLVIEWPORTPROC, Viewport)                                       \
    X(PFNGLSCISSORPROC, Scissor)                                         \
    X(PFNGLENABLEPROC, Enable)                                           \
    X(PFNGLDISABLEPROC, Disable)                                         \
    X(PFNGLCLEARPROC, Clear)                                             \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                   \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                     \
    X(PFNGLCOLORMASKPROC, ColorMask)                                     \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                     \
    X(PFNGLCULLFACEPROC, CullFace)                                       \
    X(PFNGLFRONTFACEPROC, FrontFace)                                     \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                 \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                   \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                               \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                             \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                             \
    X(PFNGLATTACHSHADERPROC, AttachShader)                               \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                   \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                 \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                     \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                   \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                     \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                     \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                     \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                   \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                   \
    X(PFNGLBUFFERDATAPROC, BufferData)                                   \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                             \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                   \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                   \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                           \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                 \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                   \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                             \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                   \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                   \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                             \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                         \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                   \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)

namespace Engine::GL {

// Turns the row for Clear into "extern PFNGLCLEARPROC Clear;". This only declares the pointer, so
// each name that is used also needs exactly one definition in a source file, or the program will
// not link.
#define HS_GL_DECLARE(type, name) extern type name;
// Expanded inside the namespace so that short names such as Enable and Clear stay out of the
// global scope. The helper supplies the semicolons, which is why none follows here. It is
// undefined straight afterwards so that it does not leak into files including this header, while
// HS_GL_FUNCTIONS stays available to them.
HS_GL_FUNCTIONS(HS_GL_DECLARE)
#undef HS_GL_DECLARE

// Resolves every entry point from the current context; false (and the first missing name
// logged) if one is absent.
bool LoadFunctions();

// Uploads `needed` bytes into the buffer bound to `target`, growing its storage first when it is
// smaller (with headroom for buffers that grow a little each frame) and otherwise refilling it
// in place; `capacity` is the buffer's current size in bytes.
void FillBuffer(GLenum target, GLsizeiptr& capacity, GLsizeiptr needed, const void* data);

}  // namespace Engine::GL
