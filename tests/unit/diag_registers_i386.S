// The register probe of the unit tests on 32-bit x86 (diag_probes.hpp):
// RunRegisterProbe(RegisterProbeRun* run).
#include "library/assembly/assembly.inc"

// Where the records lie in the run, and the registers in a record.
#define LOAD 0
#define BEFORE 292
#define AFTER 584
#define EAX 0
#define EBX 4
#define ECX 8
#define EDX 12
#define ESI 16
#define EDI 20
#define EBP 24
#define ESP 28
#define EFL 32
#define VECTORS 36

// Stores every register and the flags word in the record, with the run at 0(%esp), and
// leaves all of them as they were.
.macro RECORD record
  pushfl
  pushl %eax
  movl 8(%esp), %eax
  movl %ebx, \record+EBX(%eax)
  movl %ecx, \record+ECX(%eax)
  movl %edx, \record+EDX(%eax)
  movl %esi, \record+ESI(%eax)
  movl %edi, \record+EDI(%eax)
  movl %ebp, \record+EBP(%eax)
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  movdqu %xmm\n, \record+VECTORS+16*\n(%eax)
  .endr
  popl \record+EAX(%eax)
  popl \record+EFL(%eax)
  movl %esp, \record+ESP(%eax)
  pushl \record+EFL(%eax)
  popfl
  movl \record+EAX(%eax), %eax
.endm

  .text

BEGIN_ROUTINE(SYMBOL(RunRegisterProbe))
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  pushl 20(%esp)              // the run, at 0(%esp) from here on
  movl 0(%esp), %eax
  movl LOAD+EBX(%eax), %ebx
  movl LOAD+ECX(%eax), %ecx
  movl LOAD+EDX(%eax), %edx
  movl LOAD+ESI(%eax), %esi
  movl LOAD+EDI(%eax), %edi
  movl LOAD+EBP(%eax), %ebp
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  movdqu LOAD+VECTORS+16*\n(%eax), %xmm\n
  .endr
  pushl LOAD+EFL(%eax)
  popfl
  movl LOAD+EAX(%eax), %eax
  RECORD BEFORE
  call PrintRegisters
GLOBAL_LABEL(SYMBOL(RegisterProbeFirstReturn))
  call PrintRegisters
GLOBAL_LABEL(SYMBOL(RegisterProbeSecondReturn))
  RECORD AFTER
  cld
  leal 4(%esp), %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
END_SYMBOL(SYMBOL(RunRegisterProbe))

END_OF_SOURCE
