#include "app/RunOptions.h"

namespace app {

bool ParseTimedCall(const std::string& text, TimedCall& call, std::string& error) {
  call.original = text;
  return engine::ParseDesignerCall(text, call, error);
}

}  // namespace app
