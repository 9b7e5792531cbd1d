// The process's command line.
#include "platform/windows/system.hpp"

namespace platform {

char* GetCommandLineA() {
  return ::GetCommandLineA();
}

}  // namespace platform
