// The register probe of processor_features_test.cpp on x86-64:
// ChangedByAskProcessorFeatures() calls AskProcessorFeatures with a pattern in every
// register that a C routine must keep, and returns the bits of them that changed.
#include "library/assembly/assembly.inc"

  .text

BEGIN_ROUTINE(SYMBOL(ChangedByAskProcessorFeatures))
  pushq %rbx
  pushq %rbp
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp               // aligned for the call; holds the stack pointer
  movq %rsp, (%rsp)
  movabsq $0x1111111111111111, %rbx
  movabsq $0x2222222222222222, %rbp
  movabsq $0x3333333333333333, %r12
  movabsq $0x4444444444444444, %r13
  movabsq $0x5555555555555555, %r14
  movabsq $0x6666666666666666, %r15
  call cotter_AskProcessorFeatures
  movq (%rsp), %rax
  xorq %rsp, %rax
  movabsq $0x1111111111111111, %rcx
  xorq %rcx, %rbx
  orq %rbx, %rax
  movabsq $0x2222222222222222, %rcx
  xorq %rcx, %rbp
  orq %rbp, %rax
  movabsq $0x3333333333333333, %rcx
  xorq %rcx, %r12
  orq %r12, %rax
  movabsq $0x4444444444444444, %rcx
  xorq %rcx, %r13
  orq %r13, %rax
  movabsq $0x5555555555555555, %rcx
  xorq %rcx, %r14
  orq %r14, %rax
  movabsq $0x6666666666666666, %rcx
  xorq %rcx, %r15
  orq %r15, %rax
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbp
  popq %rbx
  ret
END_SYMBOL(SYMBOL(ChangedByAskProcessorFeatures))

END_OF_SOURCE
