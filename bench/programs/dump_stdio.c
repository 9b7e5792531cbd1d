/* The text of PrintMemory of 1 MiB as bytes (dump_library.c's), written with stdio as a C
 * program writes a dump: printf for the header and for each byte. */
#include <stdint.h>
#include <stdio.h>

static uint8_t Block[1 << 20];

int main(void) {
  uint32_t index;
  for (index = 0; index < sizeof Block; ++index) {
    Block[index] = (uint8_t)(index * 7 + index / 256);
  }
  printf("\r\nDump of offset %0*llX\r\n", (int)(2 * sizeof(void*)),
         (unsigned long long)(uintptr_t)Block);
  printf("-------------------------------\r\n");
  for (index = 0; index < sizeof Block; ++index) {
    printf("%02X ", Block[index]);
    if (index % 16 == 15) {
      printf("\r\n");
    }
  }
  printf("\r\n");
  return 0;
}
