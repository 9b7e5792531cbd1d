// The x87, SSE and AVX state of a caller, kept across a call of the library's C code
// (processor_state.inc), on x86-64: by XSAVE where the system has enabled the AVX state,
// otherwise by FXSAVE.
//
// Both routines take the area in RBX, 64-aligned, and change RAX, RCX, RDX, R8 to R11
// and the status flags, nothing else of the general registers.
#include "library/assembly/assembly.inc"
#include "library/processor/processor_features.inc"
#include "library/assembly/processor_state.inc"

// The x87, SSE and AVX components: what the caller's code may hold.
#define STATE_COMPONENTS 7
#define XSAVE_HEADER 512
#define DEFAULT_MXCSR 0x1F80

  .text

// Saves the state, then gives the C code what its convention expects: an empty x87 stack
// with the default control word, MXCSR 1F80h and the upper halves of the vector registers
// clear, so that no legacy SSE instruction of the C code waits for them.
BEGIN_ROUTINE(cotter_SaveProcessorState)
  movl cotter_ProcessorFeatures(%rip), %eax
  testl $PROCESSOR_FEATURES_ASKED, %eax
  jnz 1f
  call cotter_AskProcessorFeatures
1:
  testl $PROCESSOR_XSAVE_AVX_USABLE, %eax
  jz 2f
  // XSAVE writes only the first 8 bytes of the area's header, and XRSTOR refuses a
  // header whose other bytes are not 0.
  xorl %eax, %eax
  .irp offset, 0, 8, 16, 24, 32, 40, 48, 56
  movq %rax, XSAVE_HEADER + \offset(%rbx)
  .endr
  movl $STATE_COMPONENTS, %eax
  xorl %edx, %edx
  xsave64 (%rbx)
  vzeroupper
  jmp 3f
2:
  fxsave64 (%rbx)
3:
  fninit
  pushq $DEFAULT_MXCSR
  ldmxcsr (%rsp)
  popq %rax
  ret
END_SYMBOL(cotter_SaveProcessorState)

// Puts back what cotter_SaveProcessorState kept in the area.
BEGIN_ROUTINE(cotter_RestoreProcessorState)
  testl $PROCESSOR_XSAVE_AVX_USABLE, cotter_ProcessorFeatures(%rip)
  jz 1f
  movl $STATE_COMPONENTS, %eax
  xorl %edx, %edx
  xrstor64 (%rbx)
  ret
1:
  fxrstor64 (%rbx)
  ret
END_SYMBOL(cotter_RestoreProcessorState)

END_OF_SOURCE
