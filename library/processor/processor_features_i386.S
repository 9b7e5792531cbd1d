// AskProcessorFeatures on 32-bit x86 (processor_features.hpp): first whether CPUID exists
// at all, then CPUID and XGETBV for what the processor offers and the system has enabled,
// and valgrind's client request for whether the program runs under it. One source for ELF
// and PE/COFF; the differences are in assembly.inc and in how the word is reached. Only
// EAX, ECX, EDX and the flags change; EBX and ESI are saved.
#include "library/assembly/assembly.inc"
#include "library/processor/processor_features.inc"

#define EFLAGS_ID (1 << 21)
#define LEAF1_EDX_FXSR (1 << 24)
#define LEAF1_EDX_SSE2 (1 << 26)
#define LEAF1_ECX_XSAVE (1 << 26)
#define LEAF1_ECX_OSXSAVE (1 << 27)
#define LEAF1_ECX_AVX (1 << 28)
#define LEAF7_EBX_AVX2 (1 << 5)
#define XCR0_SSE_AVX 6
#define RUNNING_ON_VALGRIND 0x1001

// The stack below the saved registers.
#define REQUEST 0                 // valgrind's six words
#define HIGHEST_LEAF 24
#define LEAF1_ECX 28
#define LOCALS 32

  .bss
  .p2align 2
BEGIN_OBJECT(cotter_ProcessorFeatures)
.Lfeatures:
  .zero 4
END_SYMBOL(cotter_ProcessorFeatures)

  .text

BEGIN_ROUTINE(cotter_AskProcessorFeatures)
  pushl %ebx
  pushl %esi
  subl $LOCALS, %esp
  xorl %esi, %esi             // the answer
  // CPUID exists where the ID flag can be changed; the flags are put back after the try.
  pushfl
  popl %eax
  movl %eax, %ecx
  xorl $EFLAGS_ID, %eax
  pushl %eax
  popfl
  pushfl
  popl %eax
  pushl %ecx
  popfl
  xorl %ecx, %eax
  testl $EFLAGS_ID, %eax
  jz 2f
  xorl %eax, %eax
  cpuid
  movl %eax, HIGHEST_LEAF(%esp)
  testl %eax, %eax
  jz 2f
  movl $1, %eax
  cpuid
  movl %ecx, LEAF1_ECX(%esp)
  testl $LEAF1_EDX_FXSR, %edx
  jz 1f
  orl $PROCESSOR_FXSR_USABLE, %esi
1:
  testl $LEAF1_EDX_SSE2, %edx
  jz 1f
  orl $PROCESSOR_SSE2_USABLE, %esi
1:
  movl LEAF1_ECX(%esp), %eax
  andl $(LEAF1_ECX_XSAVE | LEAF1_ECX_OSXSAVE), %eax
  cmpl $(LEAF1_ECX_XSAVE | LEAF1_ECX_OSXSAVE), %eax
  jne 2f
  xorl %ecx, %ecx
  xgetbv
  andl $XCR0_SSE_AVX, %eax
  cmpl $XCR0_SSE_AVX, %eax
  jne 2f
  orl $PROCESSOR_XSAVE_AVX_USABLE, %esi
  testl $LEAF1_ECX_AVX, LEAF1_ECX(%esp)
  jz 2f
  cmpl $7, HIGHEST_LEAF(%esp)
  jb 2f
  movl $7, %eax
  xorl %ecx, %ecx
  cpuid
  testl $LEAF7_EBX_AVX2, %ebx
  jz 2f
  orl $PROCESSOR_AVX2_USABLE, %esi
2:
  // The client request: EAX points at the request, EDX holds the default and takes the
  // answer. The rotations add up to 64 bits and leave EDI as it was; natively, the
  // exchange of EBX with itself does nothing.
  movl $RUNNING_ON_VALGRIND, REQUEST(%esp)
  xorl %eax, %eax
  movl %eax, REQUEST+4(%esp)
  movl %eax, REQUEST+8(%esp)
  movl %eax, REQUEST+12(%esp)
  movl %eax, REQUEST+16(%esp)
  movl %eax, REQUEST+20(%esp)
  leal REQUEST(%esp), %eax
  xorl %edx, %edx
  roll $3, %edi
  roll $13, %edi
  roll $29, %edi
  roll $19, %edi
  xchgl %ebx, %ebx
  testl %edx, %edx
  jz 3f
  orl $PROCESSOR_UNDER_VALGRIND, %esi
3:
  orl $PROCESSOR_FEATURES_ASKED, %esi
#ifdef __ELF__
  // Position-independent: the word relative to the global offset table, whose address
  // comes from the instruction pointer.
  call 4f
4:
  popl %ecx
  addl $_GLOBAL_OFFSET_TABLE_ + (. - 4b), %ecx
  movl %esi, .Lfeatures@GOTOFF(%ecx)
#else
  movl %esi, .Lfeatures
#endif
  movl %esi, %eax
  addl $LOCALS, %esp
  popl %esi
  popl %ebx
  ret
END_SYMBOL(cotter_AskProcessorFeatures)

END_OF_SOURCE
