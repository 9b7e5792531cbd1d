// AskProcessorFeatures on x86-64 (processor_features.hpp): CPUID and XGETBV for what the
// processor offers and the system has enabled, and valgrind's client request for whether
// the program runs under it. One source for ELF and PE/COFF; the differences are in
// assembly.inc. Only RAX, RCX, RDX, R8 to R11 and the flags change, which both calling
// conventions give a routine; RBX, which CPUID writes, is saved.
#include "library/assembly/assembly.inc"
#include "library/processor/processor_features.inc"

// The bits of CPUID's answers that the questions look at.
#define LEAF1_EDX_FXSR (1 << 24)
#define LEAF1_EDX_SSE2 (1 << 26)
#define LEAF1_ECX_XSAVE (1 << 26)
#define LEAF1_ECX_OSXSAVE (1 << 27)
#define LEAF1_ECX_AVX (1 << 28)
#define LEAF7_EBX_AVX2 (1 << 5)
// XCR0: the SSE and the AVX state, which XSAVE keeps once the system has enabled them.
#define XCR0_SSE_AVX 6
// Valgrind's request for the count of valgrinds that the program runs under; natively the
// request gives back the default, 0.
#define RUNNING_ON_VALGRIND 0x1001

  .bss
  .p2align 2
BEGIN_OBJECT(cotter_ProcessorFeatures)
.Lfeatures:
  .zero 4
END_SYMBOL(cotter_ProcessorFeatures)

  .text

BEGIN_ROUTINE(cotter_AskProcessorFeatures)
  pushq %rbx
  subq $48, %rsp              // the request's six words for valgrind
  xorl %r8d, %r8d             // the answer
  xorl %eax, %eax
  cpuid
  movl %eax, %r9d             // the highest leaf
  movl $1, %eax
  cpuid
  movl %ecx, %r10d
  testl $LEAF1_EDX_FXSR, %edx
  jz 1f
  orl $PROCESSOR_FXSR_USABLE, %r8d
1:
  testl $LEAF1_EDX_SSE2, %edx
  jz 1f
  orl $PROCESSOR_SSE2_USABLE, %r8d
1:
  // XGETBV exists once the system has enabled XSAVE.
  movl %r10d, %eax
  andl $(LEAF1_ECX_XSAVE | LEAF1_ECX_OSXSAVE), %eax
  cmpl $(LEAF1_ECX_XSAVE | LEAF1_ECX_OSXSAVE), %eax
  jne 2f
  xorl %ecx, %ecx
  xgetbv
  andl $XCR0_SSE_AVX, %eax
  cmpl $XCR0_SSE_AVX, %eax
  jne 2f
  orl $PROCESSOR_XSAVE_AVX_USABLE, %r8d
  testl $LEAF1_ECX_AVX, %r10d
  jz 2f
  cmpl $7, %r9d
  jb 2f
  movl $7, %eax
  xorl %ecx, %ecx
  cpuid
  testl $LEAF7_EBX_AVX2, %ebx
  jz 2f
  orl $PROCESSOR_AVX2_USABLE, %r8d
2:
  // The client request: RAX points at the request, RDX holds the default and takes the
  // answer. The rotations add up to 128 bits and leave RDI as it was; natively, the
  // exchange of RBX with itself does nothing.
  movq $RUNNING_ON_VALGRIND, (%rsp)
  xorl %eax, %eax
  movq %rax, 8(%rsp)
  movq %rax, 16(%rsp)
  movq %rax, 24(%rsp)
  movq %rax, 32(%rsp)
  movq %rax, 40(%rsp)
  movq %rsp, %rax
  xorl %edx, %edx
  rolq $3, %rdi
  rolq $13, %rdi
  rolq $61, %rdi
  rolq $51, %rdi
  xchgq %rbx, %rbx
  testq %rdx, %rdx
  jz 3f
  orl $PROCESSOR_UNDER_VALGRIND, %r8d
3:
  orl $PROCESSOR_FEATURES_ASKED, %r8d
  movl %r8d, .Lfeatures(%rip)
  movl %r8d, %eax
  addq $48, %rsp
  popq %rbx
  ret
END_SYMBOL(cotter_AskProcessorFeatures)

END_OF_SOURCE
