// The register probe of processor_features_test.cpp on 32-bit x86:
// ChangedByAskProcessorFeatures() calls AskProcessorFeatures with a pattern in every
// register that a C routine must keep, and returns the bits of them that changed.
#include "library/assembly/assembly.inc"

  .text

BEGIN_ROUTINE(SYMBOL(ChangedByAskProcessorFeatures))
  pushl %ebx
  pushl %esi
  pushl %edi
  pushl %ebp
  subl $12, %esp              // aligned for the call; holds the stack pointer
  movl %esp, (%esp)
  movl $0x11111111, %ebx
  movl $0x22222222, %esi
  movl $0x33333333, %edi
  movl $0x44444444, %ebp
  call cotter_AskProcessorFeatures
  movl (%esp), %eax
  xorl %esp, %eax
  xorl $0x11111111, %ebx
  orl %ebx, %eax
  xorl $0x22222222, %esi
  orl %esi, %eax
  xorl $0x33333333, %edi
  orl %edi, %eax
  xorl $0x44444444, %ebp
  orl %ebp, %eax
  addl $12, %esp
  popl %ebp
  popl %edi
  popl %esi
  popl %ebx
  ret
END_SYMBOL(SYMBOL(ChangedByAskProcessorFeatures))

END_OF_SOURCE
