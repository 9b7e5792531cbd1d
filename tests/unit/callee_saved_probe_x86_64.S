// The probe of callee_saved_test.cpp on x86-64: ChangedByCall(function, first, second),
// itself a routine of System V's convention on every system, calls the function by the
// system's C convention with the two arguments and a pattern in every register that the
// convention has a routine keep, and gives the bits of those that changed: RBX, RBP, R12
// to R15 and RSP (bits 0 to 6), and on Windows RSI, RDI (7, 8) and XMM6 to XMM15 (9 to
// 18).
#include "library/assembly/assembly.inc"

// The stack below the six saved registers: the shadow space of the call, the stack
// pointer before it, and the vector registers after it.
#define SHADOW 0
#define STACK_BEFORE 32
#define VECTORS_AFTER 40
#define FRAME 200

  .section .rodata
  .p2align 4
.Lvector_patterns:
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  .quad 0x0F1E2D3C4B5A6978 + \n, 0x8796A5B4C3D2E1F0 - \n
  .endr

  .text

// The bit when the register does not hold the pattern (RCX is used up).
.macro CHECK_GENERAL register, pattern, bit
  movabsq $\pattern, %rcx
  cmpq %rcx, %\register
  je 1f
  orl $(1 << \bit), %eax
1:
.endm

.macro CHECK_VECTOR n, bit
  movdqu %xmm\n, VECTORS_AFTER(%rsp)
  movq VECTORS_AFTER(%rsp), %rcx
  cmpq .Lvector_patterns + 16 * (\n - 6)(%rip), %rcx
  jne 2f
  movq VECTORS_AFTER + 8(%rsp), %rcx
  cmpq .Lvector_patterns + 16 * (\n - 6) + 8(%rip), %rcx
  je 3f
2:
  orl $(1 << \bit), %eax
3:
.endm

BEGIN_ROUTINE(SYMBOL(ChangedByCall))
  pushq %rbx
  pushq %rbp
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $FRAME, %rsp           // 16-aligned at the call
  movq %rsp, STACK_BEFORE(%rsp)
  movq %rdi, %r11             // the function
#ifdef _WIN64
  movq %rsi, %rcx
  // RDX holds the second argument already.
  movabsq $0x7777777777777777, %rsi
  movabsq $0x8888888888888888, %rdi
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa .Lvector_patterns + 16 * (\n - 6)(%rip), %xmm\n
  .endr
#else
  movq %rsi, %rdi
  movq %rdx, %rsi
#endif
  movabsq $0x1111111111111111, %rbx
  movabsq $0x2222222222222222, %rbp
  movabsq $0x3333333333333333, %r12
  movabsq $0x4444444444444444, %r13
  movabsq $0x5555555555555555, %r14
  movabsq $0x6666666666666666, %r15
  call *%r11
  xorl %eax, %eax
  CHECK_GENERAL rbx, 0x1111111111111111, 0
  CHECK_GENERAL rbp, 0x2222222222222222, 1
  CHECK_GENERAL r12, 0x3333333333333333, 2
  CHECK_GENERAL r13, 0x4444444444444444, 3
  CHECK_GENERAL r14, 0x5555555555555555, 4
  CHECK_GENERAL r15, 0x6666666666666666, 5
  cmpq %rsp, STACK_BEFORE(%rsp)
  je 4f
  orl $(1 << 6), %eax
4:
#ifdef _WIN64
  CHECK_GENERAL rsi, 0x7777777777777777, 7
  CHECK_GENERAL rdi, 0x8888888888888888, 8
  CHECK_VECTOR 6, 9
  CHECK_VECTOR 7, 10
  CHECK_VECTOR 8, 11
  CHECK_VECTOR 9, 12
  CHECK_VECTOR 10, 13
  CHECK_VECTOR 11, 14
  CHECK_VECTOR 12, 15
  CHECK_VECTOR 13, 16
  CHECK_VECTOR 14, 17
  CHECK_VECTOR 15, 18
#endif
  addq $FRAME, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbp
  popq %rbx
  ret
END_SYMBOL(SYMBOL(ChangedByCall))

END_OF_SOURCE
