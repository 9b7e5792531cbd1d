// The assembly interface on x86-64: each routine under its plain name, with one
// contract on Linux and Windows alike (library/include/cotter/cotter_gas.inc says it in
// full): the arguments in RDI, RSI, RDX and RCX; the results in RAX, RDX and the flags;
// everything else of the caller's as it was, R8 to R15, the x87, SSE and AVX state
// included. The caller's stack need only be 8-aligned, and no shadow space above the
// return address is asked of it: on Windows the entry reserves it for the C routine.
//
// An entry keeps the caller's flags and general registers on the stack, where the results
// are put into them; then the rest of the state, in an area of its own
// (processor_state_x86_64.S). The C routine gets what its convention expects: the
// direction and alignment-check flags clear, an empty x87 stack with the default control
// word, MXCSR 1F80h, its arguments in the registers of the system's C convention
// (caller_state_x86_64.inc) and the stack 16-aligned at the call, which the caller's
// stack need not be.
//
// The entries come from the table in interface_routines.inc, one routine per object:
// the file that includes this one names it in INTERFACE_ONLY.
//
// The results go into the caller's saved RAX, RDX and flags (interface_result_kinds.inc).
#define RESULT_REGISTER %rax
#define SECOND_REGISTER %rdx
#define SAVED_RESULT SAVED_RAX(%rbp)
#define SAVED_SECOND SAVED_RDX(%rbp)
#define SAVED_FLAGS SAVED_RFLAGS(%rbp)

#include "library/assembly/assembly.inc"
#include "library/assembly/caller_state_x86_64.inc"
#include "library/interface/interface_flags.inc"
#include "library/interface/interface_result_kinds.inc"

#ifndef INTERFACE_ONLY
#error "INTERFACE_ONLY names the routine whose entry this object holds"
#endif

// An argument register of the caller's, from its saved copy, widened as the C routine's
// parameter type expects.
.macro LOAD_word slot, wide, narrow
  movq \slot, \wide
.endm
.macro LOAD_half slot, wide, narrow
  movzwl \slot, \narrow
.endm
.macro LOAD_byte slot, wide, narrow
  movzbl \slot, \narrow
.endm
// A 64-bit value, the whole register.
.macro LOAD_wide slot, wide, narrow
  movq \slot, \wide
.endm
// Where the packed form puts a 64-bit value: the caller's saved RAX. No register of the
// caller's.
.macro LOAD_place slot, wide, narrow
  leaq SAVED_RAX(%rbp), \wide
.endm

.macro LOAD_ARGUMENT index, kind
  .if \index == 0
  LOAD_\kind SAVED_RDI(%rbp), C_ARGUMENT_0, C_ARGUMENT_0_32
  .elseif \index == 1
  LOAD_\kind SAVED_RSI(%rbp), C_ARGUMENT_1, C_ARGUMENT_1_32
  .elseif \index == 2
  LOAD_\kind SAVED_RDX(%rbp), C_ARGUMENT_2, C_ARGUMENT_2_32
  .else
  LOAD_\kind SAVED_RCX(%rbp), C_ARGUMENT_3, C_ARGUMENT_3_32
  .endif
.endm

// What the kinds of results ask of this processor. A packed result of 64 bits in its two
// halves, EAX and EDX.
.macro SPLIT
  movq %rax, %rdx
  shrq $32, %rdx
.endm

// A 32-bit value fills its whole register as its type says: zero- or sign-extended.
.macro WIDEN_UNSIGNED narrow
  movl \narrow, \narrow
.endm
.macro WIDEN_SIGNED narrow, whole
  movslq \narrow, \whole
.endm

// A 64-bit value, which the packed form has put in the saved RAX already.
.macro TAKE_WIDE_PLACE
.endm

.macro INTERFACE_ROUTINE name, call, result, kinds:vararg
  .ifc \name,INTERFACE_ONLY
  .text
BEGIN_ROUTINE(\name)
  SAVE_REGISTERS
  SAVE_STATE
  .ifc \result,key_poll
  // PollKey's one argument: where the control-key state goes, the saved RDX.
  leaq SAVED_RDX(%rbp), C_ARGUMENT_0
  .else
  .set .Largument, 0
  .irp kind, \kinds
  .ifnb \kind
  LOAD_ARGUMENT .Largument, \kind
  .set .Largument, .Largument + 1
  .endif
  .endr
  .endif
  .ifc \call,packed
  CALL_C cotter_Packed\name
  .else
  CALL_C cotter_\name
  .endif
  RESULT_\result
  RESTORE_STATE
  RESTORE_REGISTERS
  ret
END_SYMBOL(\name)
  .endif
.endm

// The table, whose rows expand INTERFACE_ROUTINE: after it, as the assembler wants a
// macro defined before its use.
#include "library/interface/interface_routines.inc"

END_OF_SOURCE
