// The state test's calls on 32-bit x86 (state_check.c says what it checks): every
// routine through its plain name, with every general register, the flags, the x87
// stack and control word, MXCSR, the XMM registers and, where the system keeps them,
// the upper halves of the YMM registers loaded with known values. One source for ELF
// and PE/COFF; the Linux program is linked at a fixed address, so that the code may
// name its data by address alone.
#include <cotter/cotter_gas.inc>

.macro STATE_WORD values:vararg
  .long \values
.endm

// A 64-bit argument: two slots, the low half first; a 64-bit result in EDX:EAX.
#define STATE_VALUE64(high, low) low, high
#define RESULTS_wide (RESULT_AX | RESULT_DX)

#include "state_calls.inc"

// The registers around a call: the flags, then EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI
// (state_check.c's StateRegisters, whose 16 slots the 32-bit build fills 8 of).
#define FLAGS 0
#define AX 4
#define CX 8
#define DX 12
#define BX 16
#define SP 20
#define BP 24
#define SI 28
#define DI 32

#define DEFAULT_MXCSR 0x1F80

  .data
  .globl StateBefore
  .globl StateAfter
StateBefore:
  .fill 17, 4, 0
StateAfter:
  .fill 17, 4, 0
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
StateWide:
  .long 0
StateTarget:
  .long 0
StateStack:
  .long 0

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
// 1 or 0 in StateWide. Changes EAX, ECX, EDX and the flags.
WideState:
  pushl %ebx
  movl $0, StateWide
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
  movl $1, StateWide
1:
  popl %ebx
  ret

// CallWithState(routine, count, arguments, below): calls the routine with the count
// arguments pushed from the last to the first, the stack pointer "below" bytes under
// a multiple of 16 at the call, and the registers of StateBefore; keeps the registers
// after the call in StateAfter, the stack pointer of before the pushes in
// StateBefore's ESP, and the vector state before and after. A C routine.
  .globl CallWithState
CallWithState:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl %esp, StateStack
  movl 20(%esp), %eax
  movl %eax, StateTarget
  call WideState

  fninit
  fldcw StateControlWord
  fldz
  fld1
  fldpi
  fldl2t
  fldln2
  ldmxcsr StateMxcsr
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  movdqu StateVectorPattern + 32 * \n, %xmm\n
  .endr
  cmpl $0, StateWide
  je 1f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  vinsertf128 $1, StateVectorPattern + 32 * \n + 16, %ymm\n, %ymm\n
  .endr
1:
  fxsave StateVectorsBefore
  cmpl $0, StateWide
  je 2f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  vextractf128 $1, %ymm\n, StateUpperBefore + 16 * \n
  .endr
2:

  movl StateStack, %ebp
  movl 24(%ebp), %ecx
  movl 28(%ebp), %esi
  movl 32(%ebp), %edx
  andl $-16, %esp
  subl $128, %esp
  subl %edx, %esp
  leal (%esp,%ecx,4), %esp
  movl %esp, StateBefore + SP
  testl %ecx, %ecx
  jz 4f
3:
  pushl -4(%esi,%ecx,4)
  decl %ecx
  jnz 3b
4:
  pushl StateBefore + FLAGS
  popfl
  // The flags as they are, with the bits that no program sets.
  pushfl
  popl StateBefore + FLAGS
  movl StateBefore + AX, %eax
  movl StateBefore + CX, %ecx
  movl StateBefore + DX, %edx
  movl StateBefore + BX, %ebx
  movl StateBefore + BP, %ebp
  movl StateBefore + SI, %esi
  movl StateBefore + DI, %edi
  call *StateTarget
  movl %esp, StateAfter + SP
  pushfl
  popl StateAfter + FLAGS
  movl %eax, StateAfter + AX
  movl %ecx, StateAfter + CX
  movl %edx, StateAfter + DX
  movl %ebx, StateAfter + BX
  movl %ebp, StateAfter + BP
  movl %esi, StateAfter + SI
  movl %edi, StateAfter + DI

  fxsave StateVectorsAfter
  cmpl $0, StateWide
  je 5f
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  vextractf128 $1, %ymm\n, StateUpperAfter + 16 * \n
  .endr
  vzeroupper
5:
  // What the C code expects back: the x87 and SSE defaults, and the direction and
  // alignment-check flags clear.
  fninit
  ldmxcsr StateDefaultMxcsr
  pushfl
  andl $~0x40400, (%esp)
  popfl
  movl StateStack, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
