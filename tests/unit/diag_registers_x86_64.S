// The register probe of the unit tests on x86-64 (diag_probes.hpp):
// RunRegisterProbe(RegisterProbeRun* run).
#include "library/assembly/assembly.inc"

// Where the records lie in the run, and the registers in a record.
#define LOAD 0
#define BEFORE 392
#define AFTER 784
#define RAX 0
#define RBX 8
#define RCX 16
#define RDX 24
#define RSI 32
#define RDI 40
#define RBP 48
#define RSP 56
#define RFL 64
#define R8 72
#define VECTORS 136

// Stores every register and the flags word in the record, with the run at 0(%rsp), and
// leaves all of them as they were.
.macro RECORD record
  pushfq
  pushq %rax
  movq 16(%rsp), %rax
  movq %rbx, \record+RBX(%rax)
  movq %rcx, \record+RCX(%rax)
  movq %rdx, \record+RDX(%rax)
  movq %rsi, \record+RSI(%rax)
  movq %rdi, \record+RDI(%rax)
  movq %rbp, \record+RBP(%rax)
  .irp n, 8, 9, 10, 11, 12, 13, 14, 15
  movq %r\n, \record+R8+8*(\n-8)(%rax)
  .endr
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqu %xmm\n, \record+VECTORS+16*\n(%rax)
  .endr
  popq \record+RAX(%rax)
  popq \record+RFL(%rax)
  movq %rsp, \record+RSP(%rax)
  pushq \record+RFL(%rax)
  popfq
  movq \record+RAX(%rax), %rax
.endm

  .text

BEGIN_ROUTINE(SYMBOL(RunRegisterProbe))
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  pushq %rdi                  // the run, at 0(%rsp) from here on
  movq %rdi, %rax
  movq LOAD+RBX(%rax), %rbx
  movq LOAD+RCX(%rax), %rcx
  movq LOAD+RDX(%rax), %rdx
  movq LOAD+RSI(%rax), %rsi
  movq LOAD+RDI(%rax), %rdi
  movq LOAD+RBP(%rax), %rbp
  .irp n, 8, 9, 10, 11, 12, 13, 14, 15
  movq LOAD+R8+8*(\n-8)(%rax), %r\n
  .endr
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqu LOAD+VECTORS+16*\n(%rax), %xmm\n
  .endr
  pushq LOAD+RFL(%rax)
  popfq
  movq LOAD+RAX(%rax), %rax
  RECORD BEFORE
  call PrintRegisters
GLOBAL_LABEL(SYMBOL(RegisterProbeFirstReturn))
  call PrintRegisters
GLOBAL_LABEL(SYMBOL(RegisterProbeSecondReturn))
  RECORD AFTER
  cld
  leaq 8(%rsp), %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
END_SYMBOL(SYMBOL(RunRegisterProbe))

END_OF_SOURCE
