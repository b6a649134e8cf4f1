#pragma once
// A linked GL shader program. Needs a current GL context for its whole life.

#include <string>

namespace app {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links the two stages, each after the API's kShaderPreamble (so the sources
  /// carry no version line); on failure returns false with the GL log in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  /// The GL name of the program (0 before a successful Build).
  unsigned int Id() const { return program_; }
  /// The location of uniform `name` (-1 when the program has none of that name).
  int Uniform(const char* name) const;

 private:
  unsigned int program_ = 0;
};

}  // namespace app
