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
#include "library/diag/assembly.inc"
#include "library/asm/caller_state_i386.inc"

#ifndef INTERFACE_ONLY
#error "INTERFACE_ONLY names the routine whose entry this object holds"
#endif

#define SAVED_FLAGS SAVED_EFLAGS(%ebp)
#include "library/asm/interface_flags.inc"

// An argument slot of the caller's, widened as the C routine's parameter type expects.
.macro LOAD_word slot, register
  movl \slot, \register
.endm
.macro LOAD_half slot, register
  movzwl \slot, \register
.endm
.macro LOAD_byte slot, register
  movzbl \slot, \register
.endm

// The kinds of results: what the C routine left in EAX (and EDX, for a packed result of
// 64 bits) becomes the caller's registers and flags.
.macro RESULT_none
.endm

.macro RESULT_value
  movl %eax, SAVED_EAX(%ebp)
.endm

.macro RESULT_half
  movzwl %ax, %eax
  movl %eax, SAVED_EAX(%ebp)
.endm

// A bool: 1 or 0 in EAX, and the zero flag clear for 1.
.macro RESULT_yes_no
  movzbl %al, %eax
  movl %eax, SAVED_EAX(%ebp)
  PUT_ZERO %eax
.endm

// The value in EAX, the error indicator in the carry flag.
.macro RESULT_value_error
  movl %eax, SAVED_EAX(%ebp)
  PUT_CARRY %edx
.endm

.macro RESULT_signed_error
  RESULT_value_error
.endm

.macro RESULT_signed_pair
  movl %eax, SAVED_EAX(%ebp)
  movl %edx, SAVED_EDX(%ebp)
.endm

// An answer in EAX and the zero flag as yes_no gives it, an error in the carry flag.
.macro RESULT_yes_no_error
  movl %eax, SAVED_EAX(%ebp)
  PUT_CARRY %edx
  PUT_ZERO %eax
.endm

// A handle, and the carry flag set for the one that stands for no file.
.macro RESULT_handle
  movl %eax, SAVED_EAX(%ebp)
  cmpl $-1, %eax
  sete %al
  PUT_CARRY %eax
.endm

// The key in EAX, whether there was one in the zero flag; the control-key state is in
// the saved EDX already.
.macro RESULT_key_poll
  movl %eax, SAVED_EAX(%ebp)
  PUT_ZERO %edx
.endm

// The two bytes where the texts part, compared: the caller gets every flag of the
// comparison, and the order in EAX as -1, 0 or 1.
.macro RESULT_order
  cmpb %dl, %al
  pushfl
  movl $0, %eax
  seta %al
  sbbl $0, %eax
  movl %eax, SAVED_EAX(%ebp)
  popl %eax
  andl $ARITHMETIC_FLAGS, %eax
  andl $~ARITHMETIC_FLAGS, SAVED_EFLAGS(%ebp)
  orl %eax, SAVED_EFLAGS(%ebp)
.endm

.macro INTERFACE_ROUTINE name, call, result, kinds:vararg
  .ifc \name,INTERFACE_ONLY
  .set .Larguments, 0
  .irp kind, \kinds
  .ifnb \kind
  .set .Larguments, .Larguments + 1
  .endif
  .endr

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
  .if .Larguments
  subl $((.Larguments * 4 + 15) & -16), %esp
  .endif
  .set .Largument, 0
  .irp kind, \kinds
  .ifnb \kind
  LOAD_\kind SAVED_ARGUMENTS+4*.Largument(%ebp), %eax
  movl %eax, 4*.Largument(%esp)
  .set .Largument, .Largument + 1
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
  .if .Larguments
  ret $(4 * .Larguments)
  .else
  ret
  .endif
END_SYMBOL(\name)
  .endif
.endm

#include "library/asm/interface_routines.inc"

END_OF_SOURCE
