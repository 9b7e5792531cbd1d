// Standard output of a program without a C runtime: there is no runtime's stream, so the
// library gathers its output itself and writes it with WriteFile or WriteConsoleA. A
// program linked with the C runtime takes c_runtime_output.cpp's object, whose
// definitions of these three come before the archive's and keep this one out.
#include "platform/windows/system.hpp"

namespace platform {

Bool HasRuntimeOutput() {
  return 0;
}

// Never called while HasRuntimeOutput is false; takes nothing.
Bool WriteRuntimeOutput(const void*, Dword, Dword* written) {
  *written = 0;
  return 0;
}

Bool FlushRuntimeOutput() {
  return 1;
}

}  // namespace platform
