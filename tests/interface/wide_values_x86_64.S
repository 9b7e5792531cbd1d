// 64-bit values through the assembly interface on x86-64: each routine that takes one is
// given it in RDI; each that gives one sets RAX and CF. A result is shown as PutHex64
// writes it, then handed back to PutSigned64 and PutUnsigned64. The output is the one of
// 32-bit x86 (wide_values_i386.S), where the same values go in two halves. Standard input
// holds three numbers.
#include <cotter/cotter_gas.inc>

// The 64-bit result of the call before, and its carry flag, on a line; RBX keeps it.
.macro SHOW
  pushfq
  movq %rax, %rbx
  movq %rbx, %rdi
  call PutHex64
  movl $0x20, %edi
  call PutChar
  movq %rbx, %rdi
  call PutSigned64
  movl $0x20, %edi
  call PutChar
  movq %rbx, %rdi
  call PutUnsigned64
  popq %rbx
  andl $1, %ebx
  leaq carry(%rip), %rdi
  call PutText
  movl %ebx, %edi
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
  pushq %rbx
  movq $0x0123456789ABCDEF, %rdi
  call PutHex64
  call PutNewLine
  movq $0x8000000000000000, %rdi
  call PutSigned64
  call PutNewLine
  movq $-1, %rdi
  call PutUnsigned64
  call PutNewLine
  movq $0x0000000180000000, %rdi
  call PutBinary64
  call PutNewLine

  leaq least(%rip), %rdi
  movl $20, %esi
  call ParseSigned64
  SHOW
  leaq largest(%rip), %rdi
  movl $20, %esi
  call ParseUnsigned64
  SHOW
  leaq beyond(%rip), %rdi
  movl $19, %esi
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
  popq %rbx
  ret
