#include "platform/posix/descriptor_io.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.hpp"

namespace platform::posix {

ssize_t ReadUninterrupted(int descriptor, void* bytes, Dword count) {
  ssize_t result;
  do {
    result = ::read(descriptor, bytes, count);
  } while (result < 0 && errno == EINTR);
  return result;
}

bool WriteAll(int descriptor, const void* bytes, Dword count, Dword* written) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  Dword done = 0;
  while (done < count) {
    const ssize_t result = ::write(descriptor, next + done, count - done);
    if (result < 0) {
      if (errno == EINTR) {
        continue;
      }
      SetLastErrorFromErrno();
      break;
    }
    done += static_cast<Dword>(result);
  }
  if (written != nullptr) {
    *written = done;
  }
  return done == count;
}

}  // namespace platform::posix
