/* PrintMemory of 1 MiB, as bytes. */
#include <cotter/cotter.h>

static uint8_t Block[1 << 20];

void EntryRoutine(void) {
  uint32_t index;
  for (index = 0; index < sizeof Block; ++index) {
    /* Adding index / 256 makes each 256-byte stretch differ from the last: index 256 gives 1, not
       0. */
    Block[index] = (uint8_t)(index * 7 + index / 256);
  }
  PrintMemory(Block, sizeof Block, 1);
}
