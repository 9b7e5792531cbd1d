// The packed form of the buffer size (interface_results.hpp): the columns, then the rows.
#include "library/interface/interface_results.hpp"

using cotter::interface::Pack;

extern "C" {

std::uint64_t PackedGetBufferSize() __asm__("cotter_PackedGetBufferSize");
std::uint64_t PackedGetBufferSize() {
  const BufferSize size = GetBufferSize();
  return Pack(static_cast<std::uint32_t>(std::int32_t{size.columns}),
              static_cast<std::uint32_t>(std::int32_t{size.rows}));
}
}
