#pragma once
// The OpenGL API the renderers draw with: OpenGL 3.3 core through GLEW on the desktop, WebGL 2
// (OpenGL ES 3.0) in the page. The shaders are written once in the language both share; each
// program gets the version line of the API it runs on.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

namespace app {

/// The first lines of every shader: the language version, and on WebGL the float precision
/// that OpenGL ES asks each shader to state.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPreamble = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderPreamble = "#version 330 core\n";
#endif

}  // namespace app
