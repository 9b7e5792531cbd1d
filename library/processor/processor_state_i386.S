// The x87, SSE and AVX state of a caller, kept across a call of the library's C code
// (processor_state.inc), on 32-bit x86: by XSAVE where the system has enabled the AVX
// state, otherwise by FXSAVE. One source for ELF and PE/COFF.
//
// Both routines take the area in EBX, 64-aligned, and change EAX, ECX, EDX and the
// status flags, nothing else of the general registers.
#include "library/assembly/assembly.inc"
#include "library/processor/processor_features.inc"
#include "library/assembly/processor_state.inc"

// The x87, SSE and AVX components: what the caller's code may hold.
#define STATE_COMPONENTS 7
#define XSAVE_HEADER 512
#define DEFAULT_MXCSR 0x1F80

// The word ProcessorFeatures in EAX, without asking.
.macro LOAD_FEATURES
#ifdef __ELF__
  // Position-independent: the word's address from the global offset table, whose own
  // address comes from the instruction pointer.
  call 1f
1:
  popl %eax
  addl $_GLOBAL_OFFSET_TABLE_ + (. - 1b), %eax
  movl cotter_ProcessorFeatures@GOT(%eax), %eax
  movl (%eax), %eax
#else
  movl cotter_ProcessorFeatures, %eax
#endif
.endm

  .text

// Saves the state, then gives the C code what its convention expects: an empty x87 stack
// with the default control word, MXCSR 1F80h and the upper halves of the vector registers
// clear, so that no legacy SSE instruction of the C code waits for them.
BEGIN_ROUTINE(cotter_SaveProcessorState)
  LOAD_FEATURES
  testl $PROCESSOR_FEATURES_ASKED, %eax
  jnz 1f
  call cotter_AskProcessorFeatures
1:
  testl $PROCESSOR_XSAVE_AVX_USABLE, %eax
  jz 2f
  // XSAVE writes only the first 8 bytes of the area's header, and XRSTOR refuses a
  // header whose other bytes are not 0.
  xorl %eax, %eax
  .irp offset, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60
  movl %eax, XSAVE_HEADER + \offset(%ebx)
  .endr
  movl $STATE_COMPONENTS, %eax
  xorl %edx, %edx
  xsave (%ebx)
  vzeroupper
  jmp 3f
2:
  fxsave (%ebx)
3:
  fninit
  pushl $DEFAULT_MXCSR
  ldmxcsr (%esp)
  popl %eax
  ret
END_SYMBOL(cotter_SaveProcessorState)

// Puts back what cotter_SaveProcessorState kept in the area.
BEGIN_ROUTINE(cotter_RestoreProcessorState)
  LOAD_FEATURES
  testl $PROCESSOR_XSAVE_AVX_USABLE, %eax
  jz 1f
  movl $STATE_COMPONENTS, %eax
  xorl %edx, %edx
  xrstor (%ebx)
  ret
1:
  fxrstor (%ebx)
  ret
END_SYMBOL(cotter_RestoreProcessorState)

END_OF_SOURCE
