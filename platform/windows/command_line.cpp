// The process's command line.
#include "platform/windows/system.hpp"

namespace cotter::platform {

char* GetCommandLineA() {
  return ::GetCommandLineA();
}

}  // namespace cotter::platform
