// The text walks in vectors of 16 bytes, with the SSE2 instructions that every x86-64
// processor has: the routines that library/text/text_walks.hpp declares with the suffix
// 16. The walks themselves are text_walks_x86_64.inc's, over the instructions of this
// width below, in rounds of 64 bytes. The calling convention is the system's C one:
// arguments in RDI, RSI on Linux, in RCX, RDX on Windows (text_walks_x86_64.inc steps from
// it into System V's, which the walks are written in); the result in EAX (an order in AL
// and EAX alike). No instruction here has a VEX prefix.
#include "library/assembly/assembly.inc"

#define VECTOR 16
#define ROUND 64
#define WALK(name) cotter_##name##InVectors16

// ----- The instructions of 16-byte vectors ------------------------------------------
// SSE2 has two operands, the second both a source and the result: where the result goes
// elsewhere, a copy first.

.macro ZERO_VECTOR n
  pxor %xmm\n, %xmm\n
.endm

.macro LOAD_ALIGNED n, address:vararg
  movdqa \address, %xmm\n
.endm

.macro LOAD_UNALIGNED n, address:vararg
  movdqu \address, %xmm\n
.endm

.macro STORE_UNALIGNED n, address:vararg
  movdqu %xmm\n, \address
.endm

.macro MARK_EQUAL_ALIGNED to, mark, address:vararg
  movdqa \address, %xmm\mark
  pcmpeqb %xmm\to, %xmm\mark
.endm

.macro MARK_EQUAL_UNALIGNED to, mark, address:vararg
  movdqu \address, %xmm\mark
  pcmpeqb %xmm\to, %xmm\mark
.endm

.macro MARK_ZEROS source, mark
  .if \source != \mark
  movdqa %xmm\source, %xmm\mark
  .endif
  pcmpeqb %xmm0, %xmm\mark
.endm

// Marked in place: the copy into the spare would be one instruction more.
.macro ZERO_MASK_OF_SPENT source, spare, register
  MARK_ZEROS \source, \source
  MOVE_MASK \source, \register
.endm

.macro MIN first, second, least
  .if \least == \second
  pminub %xmm\first, %xmm\least
  .elseif \least == \first
  pminub %xmm\second, %xmm\least
  .else
  movdqa %xmm\first, %xmm\least
  pminub %xmm\second, %xmm\least
  .endif
.endm

.macro MOVE_MASK n, register
  pmovmskb %xmm\n, \register
.endm

.macro FIRST_MARK register
  bsf \register, \register
.endm

// A shift of 32 bits counts the low five bits of CL alone, and a vector's place takes
// four: the fifth goes.
.macro PLACE_IN_VECTOR
  andl $(VECTOR - 1), %ecx
.endm

.macro ADVANCE_ROUND register
  addq $ROUND, \register
.endm

.macro RETREAT_ROUND register
  subq $ROUND, \register
.endm

.macro RETURN_FROM_WALK
  ret
.endm

// RAX := the marks of the zeros of XMM\first to XMM\fourth, the four vectors of a round,
// in the order of their bytes (ECX is changed).
.macro ZERO_MASKS_OF_ROUND first, second, third, fourth
  pcmpeqb %xmm0, %xmm\first
  pcmpeqb %xmm0, %xmm\second
  pcmpeqb %xmm0, %xmm\third
  pcmpeqb %xmm0, %xmm\fourth
  pmovmskb %xmm\first, %eax
  pmovmskb %xmm\second, %ecx
  shll $16, %ecx
  orl %ecx, %eax
  pmovmskb %xmm\third, %ecx
  shlq $32, %rcx
  orq %rcx, %rax
  pmovmskb %xmm\fourth, %ecx
  shlq $48, %rcx
  orq %rcx, %rax
.endm

// EAX: the marks of the zeros of the least bytes of the round at RDX.
.macro FOLD_LENGTH_ROUND
  movdqa (%rdx), %xmm1
  movdqa 16(%rdx), %xmm2
  pminub 32(%rdx), %xmm1
  pminub 48(%rdx), %xmm2
  pminub %xmm2, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
.endm

// RAX: the marks of all the 64 bytes of the round at RDX.
.macro LENGTH_MARKS_OF_ROUND
  movdqa (%rdx), %xmm1
  movdqa 16(%rdx), %xmm2
  movdqa 32(%rdx), %xmm3
  movdqa 48(%rdx), %xmm4
  ZERO_MASKS_OF_ROUND 1, 2, 3, 4
.endm

// RAX: the stops of all the round's 64 bytes.
.macro COMPARE_MARKS_OF_ROUND
  ZERO_MASKS_OF_ROUND 2, 4, 6, 8
.endm

// The copy of 16 to 32 bytes; fewer, on to 2f.
.macro COPY_SHORT_IN_VECTORS
  cmpl $16, %eax
  jb 2f
  COPY_TWO_PIECES 16, movdqu, %xmm1, %xmm2, movdqu, %xmm1, %xmm2
  ret
.endm

// XMM1 := the trimmed byte, ESI's, in every byte (ECX is changed).
.macro SPREAD_TRIMMED_BYTE
  imull $0x01010101, %esi, %ecx
  movd %ecx, %xmm1
  pshufd $0, %xmm1, %xmm1
.endm

#define ALL_MARKS 0xFFFF

.macro INVERT_MARKS register
  xorl $ALL_MARKS, \register
.endm

// ----- For the capitalisation ------------------------------------------------------
// The constants live in registers: XMM11 -'a' (in the rounds), XMM12 'a', XMM13 25,
// XMM14 the case bit.

#define WHOLE x
#define MOVE_ALIGNED movdqa
#define MOVE_UNALIGNED movdqu
#define MOVE_8 movq
#define MOVE_4 movd
#define LETTER_A %xmm12
#define TWENTY_FIVE %xmm13
#define CASE_BIT %xmm14
#define LESS_LETTER_A %xmm11
// The test of a piece's marks takes EAX: a short text's count is kept in R9.
#define SHORT_LENGTH %r9
#define SHORT_LENGTH_32 %r9d

.macro BYTEWISE width, operation, source, other, result
  .if \other != \result
  movdqa %\width\()mm\other, %\width\()mm\result
  .endif
  \operation \source, %\width\()mm\result
.endm

.macro TEST_ANY_MARK width, marks
  pmovmskb %\width\()mm\marks, %eax
  testl %eax, %eax
.endm

.macro SPREAD_CAPITALISE_CONSTANTS
  movl $0x61616161, %eax
  movd %eax, %xmm12
  pshufd $0, %xmm12, %xmm12
  movl $0x19191919, %eax
  movd %eax, %xmm13
  pshufd $0, %xmm13, %xmm13
  movl $0x20202020, %eax
  movd %eax, %xmm14
  pshufd $0, %xmm14, %xmm14
.endm

.macro SPREAD_LESS_LETTER_A
  movl $0x9F9F9F9F, %eax
  movd %eax, %xmm11
  pshufd $0, %xmm11, %xmm11
.endm

.macro CAPITALISE_SHORT_IN_VECTORS
  movl %eax, SHORT_LENGTH_32
.endm

// The walks themselves, which expand the instructions above: after them, as the
// assembler wants a macro defined before its use.
#include "library/text/x86/text_walks_x86_64.inc"

END_OF_SOURCE
