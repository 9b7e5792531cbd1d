// The set-up of a program on Linux, made by the archive's main (program_start.cpp): the
// arguments kept for the command line. A program with a main of its own makes none; its
// arguments are then read once from the kernel's copy of them, /proc/self/cmdline, so
// that the command line is the same however the program began. Nothing else is done at
// the start: what the process must change to behave as a Windows console program expects
// (the numbers of standard streams it was started without, the signals of failed writes,
// the terminal's restorers) is changed by the routine that first needs it.
#include "platform/posix/start_up.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/posix/descriptor_io.hpp"

namespace cotter::platform::posix {
namespace {

constinit int ArgumentCount = 0;
constinit char** Arguments = nullptr;

// The bytes of /proc/self/cmdline, each argument with its terminator, in a block of the
// C library's; nullptr when it cannot be read. size gives their count.
char* ReadArgumentBytes(std::size_t& size) {
  const int descriptor = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return nullptr;
  }
  std::size_t capacity = 4096;
  size = 0;
  char* bytes = static_cast<char*>(std::malloc(capacity));
  for (;;) {
    if (bytes == nullptr) {
      break;
    }
    const ssize_t read =
        ReadUninterrupted(descriptor, bytes + size, static_cast<Dword>(capacity - size));
    if (read <= 0) {
      break;
    }
    size += static_cast<std::size_t>(read);
    if (size == capacity) {
      capacity *= 2;
      char* larger = static_cast<char*>(std::realloc(bytes, capacity));
      if (larger == nullptr) {
        std::free(bytes);
      }
      bytes = larger;
    }
  }
  ::close(descriptor);
  // The last argument ends with its terminator, unless the process has written over it;
  // there is room for one after the bytes read.
  if (bytes != nullptr && size > 0 && bytes[size - 1] != 0) {
    bytes[size++] = 0;
  }
  return bytes;
}

// The arguments of a process that our main did not start, as the C library gave them
// to its main; kept for the life of the process.
void ReadArguments() {
  std::size_t size = 0;
  char* bytes = ReadArgumentBytes(size);
  if (bytes == nullptr) {
    return;
  }
  int count = 0;
  for (std::size_t at = 0; at < size; ++at) {
    count += bytes[at] == 0 ? 1 : 0;
  }
  auto** list = static_cast<char**>(std::malloc((count + 1) * sizeof(char*)));
  if (list == nullptr) {
    std::free(bytes);
    return;
  }
  std::size_t at = 0;
  for (int index = 0; index < count; ++index) {
    list[index] = bytes + at;
    at += std::strlen(bytes + at) + 1;
  }
  list[count] = nullptr;
  ArgumentCount = count;
  Arguments = list;
}

}  // namespace

void StartUp(int argumentCount, char** arguments) {
  ArgumentCount = argumentCount;
  Arguments = arguments;
}

int StartArgumentCount() {
  if (Arguments == nullptr) {
    ReadArguments();
  }
  return ArgumentCount;
}

char** StartArguments() {
  if (Arguments == nullptr) {
    ReadArguments();
  }
  return Arguments;
}

}  // namespace cotter::platform::posix
