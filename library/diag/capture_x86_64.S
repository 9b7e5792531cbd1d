// The diagnostics' captures on x86-64 (System V calling convention, ELF): each takes
// what the processor holds at a listing call and hands it to its listing routine in
// C++ (diagnostics.hpp).
//
// Each listing has two entries: cotter_PrintX for C and C++, and PrintX for assembly,
// which keeps everything of the caller's, the x87, SSE and AVX state included, as every
// routine of the assembly interface does. PrintRegisters is one place under both names.
//
// The listing routines may change RAX, RCX, RDX, RSI, RDI, R8 to R11, the sixteen vector
// registers and the flags, expect the direction and alignment-check flags clear, and get
// the stack aligned to 16 bytes at the call, which the captures see to, as their callers
// need not.
#include "library/diag/assembly.inc"
#include "library/asm/caller_state_x86_64.inc"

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
  leaq 64(%rbp), %rdi
  call cotter_ListRegisters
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

// PrintNamedStackFrame(parameterCount, localCount, savedRegisterCount, name) for C, in
// EDI, ESI, EDX and RCX, which are ListStackFrame's first four arguments as they stand.
// At the entry RBP still holds the caller's frame base.
BEGIN_ROUTINE(cotter_PrintNamedStackFrame)
  pushq %rbp
  movq %rsp, %rbp
  andq $-16, %rsp
  movq 0(%rbp), %r8           // the caller's frame base
  // The caller's stack pointer once this routine has returned: past the saved RBP and
  // the return address. No argument of this call lies on the stack.
  leaq 16(%rbp), %r9
  // One level further up: past the calling routine's saved frame pointer and return
  // address, as a PrintStackFrame call leaves them. The seventh argument goes on the
  // stack, which stays aligned.
  leaq 16(%r8), %rax
  subq $8, %rsp
  pushq %rax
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
  movq SAVED_RDI(%rbp), %rdi
  movq SAVED_RSI(%rbp), %rsi
  movq SAVED_RDX(%rbp), %rdx
  movq SAVED_RCX(%rbp), %rcx
  movq SAVED_RBP(%rbp), %r8   // the caller's frame base
  leaq SAVED_RETURN+8(%rbp), %r9  // the caller's stack pointer once this has returned
  leaq 16(%r8), %rax          // one level further up, as above
  subq $8, %rsp
  pushq %rax
  call cotter_ListStackFrame
  RESTORE_STATE
  RESTORE_REGISTERS
  ret
END_SYMBOL(PrintNamedStackFrame)

// PrintStackFrame(parameterCount, localCount, savedRegisterCount): a frame of its own,
// so that PrintNamedStackFrame with the marker lists the frame of this routine's caller.
BEGIN_ROUTINE(cotter_PrintStackFrame)
BEGIN_ROUTINE(PrintStackFrame)
  pushq %rbp
  movq %rsp, %rbp
  pushq %rcx                  // kept for the caller; PrintNamedStackFrame keeps the rest
  leaq NoNameMarker(%rip), %rcx
  call PrintNamedStackFrame
  popq %rcx
  popq %rbp
  ret
END_SYMBOL(PrintStackFrame)
END_SYMBOL(cotter_PrintStackFrame)

  .section .rodata
BEGIN_OBJECT(NoNameMarker)
  .byte 1, 0
END_SYMBOL(NoNameMarker)

END_OF_SOURCE
