// 64-bit values through the assembly interface on 32-bit x86: each routine that takes
// one is given it in two slots, the high half pushed first; each that gives one sets
// EDX:EAX and CF. A result is shown as EDX and EAX, as PutHex writes them, then handed
// back in its two slots to PutSigned64 and PutUnsigned64, so that a half in the wrong
// place shows. x86-64 gives the same output from RAX (wide_values_x86_64.S). Standard
// input holds three numbers; the Linux program is linked at a fixed address, so that the
// code may name its data by address alone.
#include <cotter/cotter_gas.inc>

// The 64-bit result of the call before, and its carry flag, on a line.
.macro SHOW
  pushfl
  pushl %edx
  call PutHex
  pushl %eax
  call PutHex
  pushl $0x20
  call PutChar
  pushl %edx
  pushl %eax
  call PutSigned64
  pushl $0x20
  call PutChar
  pushl %edx
  pushl %eax
  call PutUnsigned64
  popl %ecx
  andl $1, %ecx
  pushl $carry
  call PutText
  pushl %ecx
  call PutUnsigned
  call PutNewLine
.endm

  .data
least:
  .asciz "-9223372036854775808"
largest:
  .asciz "18446744073709551615"
beyond:
  .asciz "9223372036854775808"
carry:
  .asciz " CF="

  .text
EntryRoutine:
  pushl $0x01234567
  pushl $0x89ABCDEF
  call PutHex64
  call PutNewLine
  pushl $0x80000000
  pushl $0
  call PutSigned64
  call PutNewLine
  pushl $0xFFFFFFFF
  pushl $0xFFFFFFFF
  call PutUnsigned64
  call PutNewLine
  pushl $1
  pushl $0x80000000
  call PutBinary64
  call PutNewLine

  pushl $20
  pushl $least
  call ParseSigned64
  SHOW
  pushl $20
  pushl $largest
  call ParseUnsigned64
  SHOW
  pushl $19
  pushl $beyond
  call ParseSigned64
  SHOW

  call GetSigned64
  SHOW
  call GetUnsigned64
  SHOW
  call GetHex64
  SHOW
  // At the end of the input.
  call GetSigned64
  SHOW
  ret
