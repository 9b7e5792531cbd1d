// The diagnostics' captures on x86-64, Linux and Windows: each takes what the processor
// holds at a listing call and hands it to its listing routine in C++ (diagnostics.hpp),
// by the system's C convention (caller_state_x86_64.inc).
//
// Each listing has two entries: cotter_PrintX for C and C++, and PrintX for assembly,
// which keeps everything of the caller's, the x87, SSE and AVX state included, as every
// routine of the assembly interface does. PrintRegisters is one place under both names.
//
// The listing routines may change RAX, RCX, RDX, RSI, RDI, R8 to R11, the sixteen vector
// registers and the flags (on Windows they keep RSI, RDI and XMM6 to XMM15), expect the
// direction and alignment-check flags clear, and get the stack aligned to 16 bytes at the
// call, which the captures see to, as their callers need not.
#include "library/assembly/assembly.inc"
#include "library/assembly/caller_state_x86_64.inc"

  .text

// PrintRegisters: the snapshot is built on the stack, from the last field (RFL) to the
// first (RAX), before any instruction that changes a flag or a register runs. R8 to
// R15 and the x87, SSE and AVX state are not listed but kept all the same, so that the
// caller goes on as if the call had not been made.
BEGIN_ROUTINE(cotter_PrintRegisters)
BEGIN_ROUTINE(PrintRegisters)
  pushfq                      // RFL
  pushq 8(%rsp)               // RIP: the return address, where the caller goes on
  leaq -8(%rsp), %rsp         // RSP, filled in below; lea leaves the flags alone
  pushq %rbp
  pushq %rdi
  pushq %rsi
  pushq %rdx
  pushq %rcx
  pushq %rbx
  pushq %rax
  // RSP: the caller's stack pointer once the return has taken the return address
  // off, past the ten fields here.
  leaq 88(%rsp), %rax
  movq %rax, 56(%rsp)
  pushq %r8
  pushq %r9
  pushq %r10
  pushq %r11
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  movq %rsp, %rbp             // R15 to R8, then the snapshot; kept across the call
  SAVE_STATE                  // the x87, SSE and AVX state
  leaq 64(%rbp), C_ARGUMENT_0
  CALL_C cotter_ListRegisters
  RESTORE_STATE
  movq %rbp, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %r11
  popq %r10
  popq %r9
  popq %r8
  popq %rax
  popq %rbx
  popq %rcx
  popq %rdx
  popq %rsi
  popq %rdi
  popq %rbp
  leaq 16(%rsp), %rsp         // past RSP and RIP
  popfq
  ret
END_SYMBOL(PrintRegisters)
END_SYMBOL(cotter_PrintRegisters)

// ListStackFrame's last three arguments, the frame base and the two stack pointers, as
// the stack frame routines below compute them from RBP at \base and the caller's stack
// pointer in \caller: on Linux in R8, R9 and on the stack, on Windows all three on the
// stack, above the shadow space. RAX is changed; the stack is 16-aligned at the call.
.macro PUSH_FRAME_ARGUMENTS base, caller
#ifdef _WIN64
  subq $32, %rsp              // three arguments and a pad
  movq \base, %rax
  leaq 16(%rax), %rax         // one level further up
  movq %rax, 16(%rsp)
  leaq \caller, %rax
  movq %rax, 8(%rsp)
  movq \base, %rax
  movq %rax, (%rsp)
  subq $C_SHADOW_SPACE, %rsp
#else
  movq \base, %r8
  leaq \caller, %r9
  leaq 16(%r8), %rax          // one level further up
  subq $8, %rsp
  pushq %rax
#endif
.endm

// PrintNamedStackFrame(parameterCount, localCount, savedRegisterCount, name) for C, whose
// four arguments are ListStackFrame's first four as they stand: in EDI, ESI, EDX and RCX
// on Linux, in ECX, EDX, R8D and R9 on Windows. At the entry RBP still holds the caller's
// frame base.
BEGIN_ROUTINE(cotter_PrintNamedStackFrame)
  pushq %rbp
  movq %rsp, %rbp
  andq $-16, %rsp
  // The caller's frame base; the caller's stack pointer once this routine has returned,
  // past the saved RBP and the return address (no argument of this call lies on the
  // stack); and one level further up, past the calling routine's saved frame pointer and
  // return address, as a PrintStackFrame call leaves them.
  PUSH_FRAME_ARGUMENTS 0(%rbp), 16(%rbp)
  call cotter_ListStackFrame
  movq %rbp, %rsp
  popq %rbp
  ret
END_SYMBOL(cotter_PrintNamedStackFrame)

// The same for assembly, which keeps every register, the flags and the rest of the
// caller's state, as every routine of the assembly interface does.
BEGIN_ROUTINE(PrintNamedStackFrame)
  SAVE_REGISTERS
  SAVE_STATE
  movl SAVED_RDI(%rbp), C_ARGUMENT_0_32
  movl SAVED_RSI(%rbp), C_ARGUMENT_1_32
  movl SAVED_RDX(%rbp), C_ARGUMENT_2_32
  movq SAVED_RCX(%rbp), C_ARGUMENT_3
  // The caller's frame base, its stack pointer once this has returned, and one level
  // further up, as above.
  PUSH_FRAME_ARGUMENTS SAVED_RBP(%rbp), SAVED_RETURN+8(%rbp)
  call cotter_ListStackFrame
  RESTORE_STATE
  RESTORE_REGISTERS
  ret
END_SYMBOL(PrintNamedStackFrame)

// PrintStackFrame(parameterCount, localCount, savedRegisterCount): a frame of its own,
// so that PrintNamedStackFrame with the marker lists the frame of this routine's caller.
// On Linux one entry for C and assembly, whose arguments are in the same registers; on
// Windows C's arguments are in ECX, EDX and R8D, and the C entry keeps RDI and RSI.
#ifdef _WIN64
BEGIN_ROUTINE(cotter_PrintStackFrame)
  pushq %rbp
  movq %rsp, %rbp
  pushq %rdi
  pushq %rsi
  movl %ecx, %edi
  movl %edx, %esi
  movl %r8d, %edx
  leaq NoNameMarker(%rip), %rcx
  call PrintNamedStackFrame
  popq %rsi
  popq %rdi
  popq %rbp
  ret
END_SYMBOL(cotter_PrintStackFrame)

BEGIN_ROUTINE(PrintStackFrame)
#else
BEGIN_ROUTINE(cotter_PrintStackFrame)
BEGIN_ROUTINE(PrintStackFrame)
#endif
  pushq %rbp
  movq %rsp, %rbp
  pushq %rcx                  // kept for the caller; PrintNamedStackFrame keeps the rest
  leaq NoNameMarker(%rip), %rcx
  call PrintNamedStackFrame
  popq %rcx
  popq %rbp
  ret
END_SYMBOL(PrintStackFrame)
#ifndef _WIN64
END_SYMBOL(cotter_PrintStackFrame)
#endif

  .section .rodata
BEGIN_OBJECT(NoNameMarker)
  .byte 1, 0
END_SYMBOL(NoNameMarker)

END_OF_SOURCE
