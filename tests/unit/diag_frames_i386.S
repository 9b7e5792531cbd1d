// The frame builder of the unit tests on 32-bit x86 (diag_probes.hpp):
// RunFrameRecipe(FrameRecipe* recipe) builds a real frame slot by slot, with the
// values of the recipe, and lists it from inside.
#include "library/assembly/assembly.inc"

// The fields of a recipe.
#define PARAMETER_COUNT 0
#define LOCAL_COUNT 4
#define SAVED_REGISTER_COUNT 8
#define SLOTS_BELOW_COUNT 12
#define REGISTERS_ABOVE 16
#define LISTING 20
#define NAME 24
#define CALLER_FRAME_POINTER 28
#define PARAMETERS 32
#define LOCALS 56
#define SAVED_REGISTERS 80
#define SLOTS_BELOW 104
#define STACK_POINTER_BEFORE_CALL 112
#define STACK_POINTER_AFTER_CALL 116

// Pushes a group of the recipe's values, the first one first, so that it lies highest.
// The recipe is in ESI; ECX is used up.
.macro PUSH_GROUP values, count
  xorl %ecx, %ecx
101:
  cmpl \count(%esi), %ecx
  jae 102f
  pushl \values(%esi,%ecx,4)
  incl %ecx
  jmp 101b
102:
.endm

  .text

BEGIN_ROUTINE(SYMBOL(RunFrameRecipe))
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%esp), %esi         // the recipe, in ESI throughout
  PUSH_GROUP PARAMETERS, PARAMETER_COUNT
  movl CALLER_FRAME_POINTER(%esi), %ebp
  call BuildFrame
GLOBAL_LABEL(SYMBOL(FrameRecipeReturn))
  movl PARAMETER_COUNT(%esi), %ecx
  leal (%esp,%ecx,4), %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
END_SYMBOL(SYMBOL(RunFrameRecipe))

// The listed routine: the rest of its frame, then its listing call.
BuildFrame:
  cmpl $0, REGISTERS_ABOVE(%esi)
  jne 1f
  pushl %ebp
  movl %esp, %ebp
  PUSH_GROUP LOCALS, LOCAL_COUNT
  PUSH_GROUP SAVED_REGISTERS, SAVED_REGISTER_COUNT
  jmp 2f
1:
  PUSH_GROUP SAVED_REGISTERS, SAVED_REGISTER_COUNT
  pushl %ebp
  movl %esp, %ebp
2:
  PUSH_GROUP SLOTS_BELOW, SLOTS_BELOW_COUNT
  movl %esp, STACK_POINTER_BEFORE_CALL(%esi)
  // The name: the last argument of the named listings, pushed first, and the helper's
  // in EAX.
  movl LISTING(%esi), %ecx
  movl NAME(%esi), %eax
  cmpl $1, %ecx
  je 3f
  cmpl $4, %ecx
  jne 4f
3:
  pushl %eax
4:
  pushl SAVED_REGISTER_COUNT(%esi)
  pushl LOCAL_COUNT(%esi)
  pushl PARAMETER_COUNT(%esi)
  cmpl $1, %ecx
  je 11f
  cmpl $2, %ecx
  je 12f
  cmpl $3, %ecx
  je 13f
  cmpl $4, %ecx
  je 14f
  call PrintStackFrame
  jmp 5f
11:
  call PrintNamedStackFrame
  jmp 5f
12:
  call ListThroughHelper
  jmp 5f
// The entries for C leave their arguments to the caller; the return to the frame
// pointer below removes them.
13:
  call cotter_PrintStackFrame
  jmp 5f
14:
  call cotter_PrintNamedStackFrame
5:
  movl %esp, STACK_POINTER_AFTER_CALL(%esi)
  // Back to the frame pointer, which lies lowest in the registers-above layout.
  movl %ebp, %esp
  popl %ebp
  movl SAVED_REGISTER_COUNT(%esi), %ecx
  cmpl $0, REGISTERS_ABOVE(%esi)
  je 6f
  leal (%esp,%ecx,4), %esp
6:
  ret

// Shaped like PrintStackFrame: three counts on the stack, removed on return, and a
// frame of its own; the name comes in EAX.
ListThroughHelper:
  pushl %ebp
  movl %esp, %ebp
  pushl %eax
  pushl 16(%ebp)
  pushl 12(%ebp)
  pushl 8(%ebp)
  call PrintNamedStackFrame
  popl %ebp
  ret $12

END_OF_SOURCE
