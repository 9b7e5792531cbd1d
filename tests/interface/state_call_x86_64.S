// The state test's calls on x86-64 (state_check.c says what it checks): every routine
// through its plain name, with every general register, R8 to R15 included, the flags,
// the x87 stack and control word, MXCSR, the XMM registers and, where the system keeps
// them, the upper halves of the YMM registers loaded with known values. The arguments
// are in StateBefore's RDI, RSI, RDX and RCX already.
#include <cotter/cotter_gas.inc>

.macro STATE_WORD values:vararg
  .quad \values
.endm

// A 64-bit argument: one register; a 64-bit result in RAX alone.
#define STATE_VALUE64(high, low) ((high) << 32 | (low))
#define RESULTS_wide RESULT_AX

#include "state_calls.inc"

// The registers around a call: the flags, then RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI
// and R8 to R15 (state_check.c's StateRegisters).
#define FLAGS 0
#define AX 8
#define CX 16
#define DX 24
#define BX 32
#define SP 40
#define BP 48
#define SI 56
#define DI 64
#define R(n) (8 + 8 * (n))

#define DEFAULT_MXCSR 0x1F80
// The bytes of the stack above the return address that the test fills and compares.
#define STACK_ABOVE 128

  .data
  .globl StateBefore
  .globl StateAfter
StateBefore:
  .fill 17, 8, 0
StateAfter:
  .fill 17, 8, 0
// The x87 control word and MXCSR of the test, neither the defaults: 53-bit precision;
// rounding toward zero and denormals flushed to zero.
StateControlWord:
  .short 0x027F
  .balign 4
StateMxcsr:
  .long 0xFF80
StateDefaultMxcsr:
  .long DEFAULT_MXCSR
  // 1 where the system keeps the AVX state, from the last call.
  .globl StateWide
  .balign 8
StateWide:
  .quad 0
StateTarget:
  .quad 0
StateStack:
  .quad 0

  .balign 64
  // Each XMM register's 16 bytes and then the upper half of its YMM register, as
  // state_check.c fills them.
  .globl StateVectorPattern
StateVectorPattern:
  .fill 16 * 32, 1, 0
  // FXSAVE images before and after the call, and the YMM upper halves.
  .globl StateVectorsBefore
  .globl StateVectorsAfter
  .globl StateUpperBefore
  .globl StateUpperAfter
StateVectorsBefore:
  .fill 512, 1, 0
StateVectorsAfter:
  .fill 512, 1, 0
StateUpperBefore:
  .fill 16 * 16, 1, 0
StateUpperAfter:
  .fill 16 * 16, 1, 0

  .text

// Whether the processor has AVX and the system keeps its state (XCR0 bits 1 and 2):
// 1 or 0 in StateWide. Changes RAX, RCX, RDX and the flags.
WideState:
  pushq %rbx
  movq $0, StateWide(%rip)
  movl $1, %eax
  cpuid
  // OSXSAVE (bit 27) and AVX (bit 28).
  andl $0x18000000, %ecx
  cmpl $0x18000000, %ecx
  jne 1f
  xorl %ecx, %ecx
  xgetbv
  andl $6, %eax
  cmpl $6, %eax
  jne 1f
  movq $1, StateWide(%rip)
1:
  popq %rbx
  ret

// CallWithState(routine, count, arguments, below): calls the routine with the
// registers of StateBefore, its arguments among them (count and arguments are the
// 32-bit build's), and the stack pointer "below" bytes under a multiple of 16 at the
// call; keeps the registers after the call in StateAfter, the stack pointer of before
// the call in StateBefore's RSP, and the vector state before and after. A C routine.
  .globl CallWithState
CallWithState:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  movq %rsp, StateStack(%rip)
  movq %rdi, StateTarget(%rip)
  movq %rcx, %r12
  call WideState

  fninit
  fldcw StateControlWord(%rip)
  fldz
  fld1
  fldpi
  fldl2t
  fldln2
  ldmxcsr StateMxcsr(%rip)
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqu StateVectorPattern + 32 * \n(%rip), %xmm\n
  .endr
  cmpq $0, StateWide(%rip)
  je 1f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  vinsertf128 $1, StateVectorPattern + 32 * \n + 16(%rip), %ymm\n, %ymm\n
  .endr
1:
  fxsave StateVectorsBefore(%rip)
  cmpq $0, StateWide(%rip)
  je 2f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  vextractf128 $1, %ymm\n, StateUpperBefore + 16 * \n(%rip)
  .endr
2:

  andq $-16, %rsp
  subq $128, %rsp
  subq %r12, %rsp
  movq %rsp, StateBefore + SP(%rip)
  // The stack above the return address, filled from the vector pattern and kept as it
  // was (state_check.c's StateStackAbove).
  leaq StateVectorPattern(%rip), %rsi
  leaq StateStackAbove(%rip), %rdx
  xorl %eax, %eax
3:
  movq (%rsi,%rax), %rcx
  movq %rcx, (%rsp,%rax)
  movq %rcx, (%rdx,%rax)
  addq $8, %rax
  cmpq $STACK_ABOVE, %rax
  jb 3b
  pushq StateBefore + FLAGS(%rip)
  popfq
  // The flags as they are, with the bits that no program sets.
  pushfq
  popq StateBefore + FLAGS(%rip)
  movq StateBefore + AX(%rip), %rax
  movq StateBefore + CX(%rip), %rcx
  movq StateBefore + DX(%rip), %rdx
  movq StateBefore + BX(%rip), %rbx
  movq StateBefore + BP(%rip), %rbp
  movq StateBefore + SI(%rip), %rsi
  movq StateBefore + DI(%rip), %rdi
  .irp n, 8, 9, 10, 11, 12, 13, 14, 15
  movq StateBefore + R(\n)(%rip), %r\n
  .endr
  call *StateTarget(%rip)
  movq %rsp, StateAfter + SP(%rip)
  pushfq
  popq StateAfter + FLAGS(%rip)
  movq %rax, StateAfter + AX(%rip)
  movq %rcx, StateAfter + CX(%rip)
  movq %rdx, StateAfter + DX(%rip)
  movq %rbx, StateAfter + BX(%rip)
  movq %rbp, StateAfter + BP(%rip)
  movq %rsi, StateAfter + SI(%rip)
  movq %rdi, StateAfter + DI(%rip)
  .irp n, 8, 9, 10, 11, 12, 13, 14, 15
  movq %r\n, StateAfter + R(\n)(%rip)
  .endr
  // The stack above the return address, as the call left it.
  leaq StateStackAbove + STACK_ABOVE(%rip), %rdx
  xorl %eax, %eax
4:
  movq (%rsp,%rax), %rcx
  movq %rcx, (%rdx,%rax)
  addq $8, %rax
  cmpq $STACK_ABOVE, %rax
  jb 4b

  fxsave StateVectorsAfter(%rip)
  cmpq $0, StateWide(%rip)
  je 5f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  vextractf128 $1, %ymm\n, StateUpperAfter + 16 * \n(%rip)
  .endr
  vzeroupper
5:
  // What the C code expects back: the x87 and SSE defaults, and the direction and
  // alignment-check flags clear.
  fninit
  ldmxcsr StateDefaultMxcsr(%rip)
  pushfq
  andq $~0x40400, (%rsp)
  popfq
  movq StateStack(%rip), %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
