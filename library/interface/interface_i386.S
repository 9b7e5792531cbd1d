// The assembly interface on 32-bit x86: each routine under its plain name, for ELF and
// PE/COFF alike, with one contract (library/include/cotter/cotter_gas.inc says it in
// full): the arguments in 32-bit stack slots, pushed right to left and removed by the
// routine; the results in EAX, EDX and the flags; everything else of the caller's as it
// was, the x87, SSE and AVX state included.
//
// An entry keeps the caller's flags and general registers on the stack, where the results
// are put into them; then the rest of the state, in an area of its own
// (processor_state_i386.S). The C routine gets what its convention expects: the direction
// and alignment-check flags clear, an empty x87 stack with the default control word, MXCSR
// 1F80h and the stack 16-aligned at the call, which the caller's stack need not be.
//
// The entries come from the table in interface_routines.inc, one routine per object:
// the file that includes this one names it in INTERFACE_ONLY.
//
// The results go into the caller's saved EAX, EDX and flags (interface_result_kinds.inc).
#define RESULT_REGISTER %eax
#define SECOND_REGISTER %edx
#define SAVED_RESULT SAVED_EAX(%ebp)
#define SAVED_SECOND SAVED_EDX(%ebp)
#define SAVED_FLAGS SAVED_EFLAGS(%ebp)

#include "library/assembly/assembly.inc"
#include "library/assembly/caller_state_i386.inc"
#include "library/interface/interface_flags.inc"
#include "library/interface/interface_result_kinds.inc"

#ifndef INTERFACE_ONLY
#error "INTERFACE_ONLY names the routine whose entry this object holds"
#endif

// The kinds of arguments. COUNT_kind adds what one takes: slots of the caller's
// (.Lcaller_slots), slots of the C routine's (.Lroutine_slots) and bytes of a place beside
// the C routine's arguments (.Lplace_bytes). LOAD_kind copies it from the caller's slots
// at .Lfrom, past SAVED_ARGUMENTS, into the C routine's at .Lto, widened as the routine's
// parameter type expects, and moves both on.
.macro COUNT slots, routine_slots, place_bytes=0
  .set .Lcaller_slots, .Lcaller_slots + \slots
  .set .Lroutine_slots, .Lroutine_slots + \routine_slots
  .set .Lplace_bytes, .Lplace_bytes + \place_bytes
.endm

.macro LOAD_SLOT load
  \load SAVED_ARGUMENTS+.Lfrom(%ebp), %eax
  movl %eax, .Lto(%esp)
  .set .Lfrom, .Lfrom + 4
  .set .Lto, .Lto + 4
.endm

.macro COUNT_word
  COUNT 1, 1
.endm
.macro LOAD_word
  LOAD_SLOT movl
.endm

.macro COUNT_half
  COUNT 1, 1
.endm
.macro LOAD_half
  LOAD_SLOT movzwl
.endm

.macro COUNT_byte
  COUNT 1, 1
.endm
.macro LOAD_byte
  LOAD_SLOT movzbl
.endm

// A 64-bit value: two slots, the low half first, on both sides.
.macro COUNT_wide
  COUNT 2, 2
.endm
.macro LOAD_wide
  LOAD_SLOT movl
  LOAD_SLOT movl
.endm

// Where the packed form puts a 64-bit value: a place of 8 bytes above the C routine's
// arguments, at .Lplace, from which the result is taken; no slot of the caller's. The
// last argument, where it is one.
.macro COUNT_place
  COUNT 0, 1, 8
.endm
.macro LOAD_place
  leal .Lplace(%esp), %eax
  movl %eax, .Lto(%esp)
  .set .Lto, .Lto + 4
.endm

// What the kinds of results ask of this processor: the C routine returns a packed result
// of 64 bits in EDX:EAX, and a 32-bit value fills the whole register already.
.macro SPLIT
.endm
.macro WIDEN_UNSIGNED narrow
.endm
.macro WIDEN_SIGNED narrow, whole
.endm

// A 64-bit value from its place, in EDX:EAX.
.macro TAKE_WIDE_PLACE
  movl .Lplace(%esp), %eax
  movl %eax, SAVED_EAX(%ebp)
  movl .Lplace+4(%esp), %eax
  movl %eax, SAVED_EDX(%ebp)
.endm

.macro INTERFACE_ROUTINE name, call, result, kinds:vararg
  .ifc \name,INTERFACE_ONLY
  .set .Lcaller_slots, 0
  .set .Lroutine_slots, 0
  .set .Lplace_bytes, 0
  .irp kind, \kinds
  .ifnb \kind
  COUNT_\kind
  .endif
  .endr
  // The place above the arguments, 8-aligned, as a 64-bit value is.
  .set .Lplace, (4 * .Lroutine_slots + 7) & -8

  .text
BEGIN_ROUTINE(\name)
  SAVE_REGISTERS
  SAVE_STATE
  .ifc \result,key_poll
  // PollKey's one argument: where the control-key state goes, the saved EDX.
  subl $16, %esp
  leal SAVED_EDX(%ebp), %eax
  movl %eax, (%esp)
  .else
  .if .Lroutine_slots
  subl $((.Lplace + .Lplace_bytes + 15) & -16), %esp
  .endif
  .set .Lfrom, 0
  .set .Lto, 0
  .irp kind, \kinds
  .ifnb \kind
  LOAD_\kind
  .endif
  .endr
  .endif
  .ifc \call,packed
  call cotter_Packed\name
  .else
  call cotter_\name
  .endif
  RESULT_\result
  RESTORE_STATE
  RESTORE_REGISTERS
  .if .Lcaller_slots
  ret $(4 * .Lcaller_slots)
  .else
  ret
  .endif
END_SYMBOL(\name)
  .endif
.endm

// The table, whose rows expand INTERFACE_ROUTINE: after it, as the assembler wants a
// macro defined before its use.
#include "library/interface/interface_routines.inc"

END_OF_SOURCE
