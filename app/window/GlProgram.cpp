/*
 * Compiles a vertex and a fragment shader, links them and keeps the resulting program until it is
 * replaced or the object is destroyed. Each failure path deletes the GL objects made so far and
 * reports the log through the error string.
 */
#include "app/window/GlProgram.h"

#include "app/window/Gl.h"

namespace app {

namespace {

std::string ShaderLog(GLuint shader) {
  // GL's length includes the terminating null, and 0 means there is no log.
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  // GL joins the two strings, which puts the version line first, where GLSL requires it.
  const char* parts[] = {kShaderPreamble, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return false;
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    error = "shader link: " + log;
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only after the new one has linked, so a failed rebuild leaves it usable.
  // Uniform locations must be looked up again after a successful one.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace app
