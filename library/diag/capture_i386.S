// The diagnostics' captures on 32-bit x86: each takes what the processor holds at a
// listing call and hands it to its listing routine in C++ (diagnostics.hpp). One
// source for ELF and PE/COFF; the differences are in assembly.inc.
//
// Each listing has two entries, the same on ELF and PE/COFF: cotter_PrintX for C and
// C++, which leaves the arguments to the caller, and PrintX for assembly, which removes
// them as it returns and keeps everything else of the caller's, the x87, SSE and AVX
// state included, as every routine of the assembly interface does. A listing takes the
// caller's stack pointer from before the arguments were stored either way.
//
// The listing routines follow the default C calling convention: they may change EAX, ECX,
// EDX and the flags, expect the direction and alignment-check flags clear, and get the
// stack aligned to 16 bytes at the call, which the captures see to, as their callers need
// not.
#include "library/assembly/assembly.inc"
#include "library/assembly/caller_state_i386.inc"

  .text

// PrintRegisters: the snapshot is built on the stack, from the last field (EFL) to
// the first (EAX), before any instruction that changes a flag or a register runs;
// the same stack gives everything back before the return, so that the caller goes on
// as if the call had not been made.
BEGIN_ROUTINE(cotter_PrintRegisters)
BEGIN_ROUTINE(PrintRegisters)
  pushfl                      // EFL
  pushl 4(%esp)               // EIP: the return address, where the caller goes on
  leal -4(%esp), %esp         // ESP, filled in below; lea leaves the flags alone
  pushl %ebp
  pushl %edi
  pushl %esi
  pushl %edx
  pushl %ecx
  pushl %ebx
  pushl %eax
  // ESP: the caller's stack pointer once the return has taken the return address
  // off, past the ten fields here.
  leal 44(%esp), %eax
  movl %eax, 28(%esp)
  movl %esp, %ebp             // the snapshot, kept across the call
  SAVE_STATE                  // the x87, SSE and AVX state, not listed but kept
  subl $12, %esp
  pushl %ebp
  call cotter_ListRegisters
  RESTORE_STATE
  movl %ebp, %esp
  popl %eax
  popl %ebx
  popl %ecx
  popl %edx
  popl %esi
  popl %edi
  popl %ebp
  leal 8(%esp), %esp          // past ESP and EIP
  popfl
  ret
END_SYMBOL(PrintRegisters)
END_SYMBOL(cotter_PrintRegisters)

// PrintNamedStackFrame(parameterCount, localCount, savedRegisterCount, name) for C. At
// the entry EBP still holds the caller's frame base.
BEGIN_ROUTINE(cotter_PrintNamedStackFrame)
  pushl %ebp
  movl %esp, %ebp             // 8(%ebp) to 20(%ebp): the four arguments
  andl $-16, %esp
  subl $4, %esp               // so that the seven arguments below end aligned
  movl 0(%ebp), %ecx          // the caller's frame base
  // One level further up: past the calling routine's saved frame pointer, its return
  // address and three argument slots, as a PrintStackFrame call leaves them.
  leal 20(%ecx), %eax
  pushl %eax
  // The caller's stack pointer before it stored the arguments: past the saved EBP, the
  // return address and 16 bytes.
  leal 24(%ebp), %eax
  pushl %eax
  pushl %ecx
  pushl 20(%ebp)
  pushl 16(%ebp)
  pushl 12(%ebp)
  pushl 8(%ebp)
  call cotter_ListStackFrame
  movl %ebp, %esp
  popl %ebp
  ret
END_SYMBOL(cotter_PrintNamedStackFrame)

// The same for assembly, which keeps every register, the flags and the rest of the
// caller's state, as every routine of the assembly interface does.
BEGIN_ROUTINE(PrintNamedStackFrame)
  SAVE_REGISTERS
  SAVE_STATE
  subl $4, %esp               // so that the seven arguments below end aligned
  movl SAVED_EBP(%ebp), %ecx  // the caller's frame base
  leal 20(%ecx), %eax         // one level further up, as above
  pushl %eax
  // The caller's stack pointer before it stored the arguments: past the return address
  // and 16 bytes.
  leal SAVED_ARGUMENTS+16(%ebp), %eax
  pushl %eax
  pushl %ecx
  pushl SAVED_ARGUMENTS+12(%ebp)
  pushl SAVED_ARGUMENTS+8(%ebp)
  pushl SAVED_ARGUMENTS+4(%ebp)
  pushl SAVED_ARGUMENTS(%ebp)
  call cotter_ListStackFrame
  RESTORE_STATE
  RESTORE_REGISTERS
  ret $16
END_SYMBOL(PrintNamedStackFrame)

// PrintStackFrame(parameterCount, localCount, savedRegisterCount), up to its return: a
// frame of its own, so that PrintNamedStackFrame with the marker lists the frame of
// this routine's caller.
// EAX is kept for the caller, and PrintNamedStackFrame keeps all the rest.
.macro STACK_FRAME
  pushl %ebp
  movl %esp, %ebp
  pushl %eax
  // The marker's address relative to the instruction pointer: it lies in this section,
  // so the distance is known here and the code needs no relocation in a
  // position-independent program.
  call 1f
1:
  popl %eax
  leal NoNameMarker - 1b(%eax), %eax
  pushl %eax
  pushl 16(%ebp)
  pushl 12(%ebp)
  pushl 8(%ebp)
  call PrintNamedStackFrame
  popl %eax
  popl %ebp
.endm

BEGIN_ROUTINE(cotter_PrintStackFrame)
  STACK_FRAME
  ret
END_SYMBOL(cotter_PrintStackFrame)

BEGIN_ROUTINE(PrintStackFrame)
  STACK_FRAME
  ret $12
END_SYMBOL(PrintStackFrame)

BEGIN_OBJECT(NoNameMarker)
  .byte 1, 0
END_SYMBOL(NoNameMarker)

END_OF_SOURCE
