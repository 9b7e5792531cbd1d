// GetBufferSize: the screen buffer's size, which may exceed the window's.
#include "library/internal.hpp"
#include "library/library.hpp"

BufferSize GetBufferSize() {
  const platform::ConsoleScreenBufferInfo info = QueryScreenBuffer();
  return {info.dwSize.X, info.dwSize.Y};
}
