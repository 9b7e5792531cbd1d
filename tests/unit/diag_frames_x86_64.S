// The frame builder of the unit tests on x86-64 (diag_probes.hpp):
// RunFrameRecipe(FrameRecipe* recipe) builds a real frame slot by slot, with the
// values of the recipe, and lists it from inside. The parameters are stack slots above
// the return address, where a caller stores the arguments after the sixth.
#include "library/assembly/assembly.inc"

// The fields of a recipe.
#define PARAMETER_COUNT 0
#define LOCAL_COUNT 8
#define SAVED_REGISTER_COUNT 16
#define SLOTS_BELOW_COUNT 24
#define REGISTERS_ABOVE 32
#define LISTING 40
#define NAME 48
#define CALLER_FRAME_POINTER 56
#define PARAMETERS 64
#define LOCALS 112
#define SAVED_REGISTERS 160
#define SLOTS_BELOW 208
#define STACK_POINTER_BEFORE_CALL 224
#define STACK_POINTER_AFTER_CALL 232

// Pushes a group of the recipe's values, the first one first, so that it lies highest.
// The recipe is in RBX; RCX is used up.
.macro PUSH_GROUP values, count
  xorl %ecx, %ecx
101:
  cmpq \count(%rbx), %rcx
  jae 102f
  pushq \values(%rbx,%rcx,8)
  incq %rcx
  jmp 101b
102:
.endm

// From the arguments of System V's convention to those of Windows'; nothing elsewhere.
.macro MOVE_TO_WINDOWS_ARGUMENTS
#ifdef _WIN64
  movq %rcx, %r9
  movl %edx, %r8d
  movl %esi, %edx
  movl %edi, %ecx
#endif
.endm

  .text

BEGIN_ROUTINE(SYMBOL(RunFrameRecipe))
  pushq %rbp
  pushq %rbx
  movq %rdi, %rbx             // the recipe, in RBX throughout
  PUSH_GROUP PARAMETERS, PARAMETER_COUNT
  movq CALLER_FRAME_POINTER(%rbx), %rbp
  call BuildFrame
GLOBAL_LABEL(SYMBOL(FrameRecipeReturn))
  movq PARAMETER_COUNT(%rbx), %rcx
  leaq (%rsp,%rcx,8), %rsp
  popq %rbx
  popq %rbp
  ret
END_SYMBOL(SYMBOL(RunFrameRecipe))

// The listed routine: the rest of its frame, then its listing call.
BuildFrame:
  cmpq $0, REGISTERS_ABOVE(%rbx)
  jne 1f
  pushq %rbp
  movq %rsp, %rbp
  PUSH_GROUP LOCALS, LOCAL_COUNT
  PUSH_GROUP SAVED_REGISTERS, SAVED_REGISTER_COUNT
  jmp 2f
1:
  PUSH_GROUP SAVED_REGISTERS, SAVED_REGISTER_COUNT
  pushq %rbp
  movq %rsp, %rbp
2:
  PUSH_GROUP SLOTS_BELOW, SLOTS_BELOW_COUNT
  movq %rsp, STACK_POINTER_BEFORE_CALL(%rbx)
  movl PARAMETER_COUNT(%rbx), %edi
  movl LOCAL_COUNT(%rbx), %esi
  movl SAVED_REGISTER_COUNT(%rbx), %edx
  movq NAME(%rbx), %rcx
  movq LISTING(%rbx), %rax
  cmpq $1, %rax
  je 3f
  cmpq $2, %rax
  je 4f
  cmpq $3, %rax
  je 7f
  cmpq $4, %rax
  je 8f
  call PrintStackFrame
  jmp 5f
3:
  call PrintNamedStackFrame
  jmp 5f
4:
  call ListThroughHelper
  jmp 5f
// The entries for C: the same places as the others on Linux; on Windows in ECX, EDX,
// R8D and R9, by its C convention.
7:
  MOVE_TO_WINDOWS_ARGUMENTS
  call cotter_PrintStackFrame
  jmp 5f
8:
  MOVE_TO_WINDOWS_ARGUMENTS
  call cotter_PrintNamedStackFrame
5:
  movq %rsp, STACK_POINTER_AFTER_CALL(%rbx)
  // Back to the frame pointer, which lies lowest in the registers-above layout.
  movq %rbp, %rsp
  popq %rbp
  movq SAVED_REGISTER_COUNT(%rbx), %rcx
  cmpq $0, REGISTERS_ABOVE(%rbx)
  je 6f
  leaq (%rsp,%rcx,8), %rsp
6:
  ret

// Shaped like PrintStackFrame, with a frame of its own; the counts and the name come
// as PrintNamedStackFrame takes them and go on unchanged.
ListThroughHelper:
  pushq %rbp
  movq %rsp, %rbp
  call PrintNamedStackFrame
  popq %rbp
  ret

END_OF_SOURCE
