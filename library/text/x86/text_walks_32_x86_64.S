// The text walks in vectors of 32 bytes, for x86-64 processors with AVX2: the routines
// that library/text/text_walks.hpp declares with the suffix 32. They are called only where
// ProcessorFeatures holds PROCESSOR_AVX2_USABLE, and this is the one object of the library
// with VEX-encoded instructions. The walks themselves are text_walks_x86_64.inc's, over
// the instructions of this width below, in rounds of 128 bytes. The calling convention
// is the system's C one, as in text_walks_16_x86_64.S; the result in EAX (an order in AL
// and EAX alike).
#include "library/assembly/assembly.inc"

#define VECTOR 32
#define ROUND 128
#define WALK(name) cotter_##name##InVectors32

// ----- The instructions of 32-byte vectors ------------------------------------------
// AVX2 has three operands and takes a compared vector straight from memory, aligned or
// not.

// The VEX form of 16 bytes clears the upper half too.
.macro ZERO_VECTOR n
  vpxor %xmm\n, %xmm\n, %xmm\n
.endm

.macro LOAD_ALIGNED n, address:vararg
  vmovdqa \address, %ymm\n
.endm

.macro LOAD_UNALIGNED n, address:vararg
  vmovdqu \address, %ymm\n
.endm

.macro STORE_UNALIGNED n, address:vararg
  vmovdqu %ymm\n, \address
.endm

.macro MARK_EQUAL_ALIGNED to, mark, address:vararg
  vpcmpeqb \address, %ymm\to, %ymm\mark
.endm

.macro MARK_EQUAL_UNALIGNED to, mark, address:vararg
  vpcmpeqb \address, %ymm\to, %ymm\mark
.endm

.macro MARK_ZEROS source, mark
  vpcmpeqb %ymm0, %ymm\source, %ymm\mark
.endm

.macro ZERO_MASK_OF_SPENT source, spare, register
  MARK_ZEROS \source, \spare
  MOVE_MASK \spare, \register
.endm

.macro MIN first, second, least
  vpminub %ymm\first, %ymm\second, %ymm\least
.endm

.macro MOVE_MASK n, register
  vpmovmskb %ymm\n, \register
.endm

// TZCNT is given only words that are not 0, for which a processor without it (which runs
// it as BSF) gives the same.
.macro FIRST_MARK register
  tzcnt \register, \register
.endm

// CL is the text's place in its page; a shift of 32 bits counts its low five bits alone,
// the text's place in its aligned vector.
.macro PLACE_IN_VECTOR
.endm

// By -128, which fits a byte: 128 does not.
.macro ADVANCE_ROUND register
  subq $-ROUND, \register
.endm

.macro RETREAT_ROUND register
  addq $-ROUND, \register
.endm

.macro RETURN_FROM_WALK
  vzeroupper
  ret
.endm

// RAX := the marks of the zeros of \first and \second, the 64 bytes of two vectors (RCX is
// changed).
.macro ZERO_MASKS_OF_TWO first, second
  vpcmpeqb %ymm0, %ymm\first, %ymm\first
  vpmovmskb %ymm\first, %ecx
  vpcmpeqb %ymm0, %ymm\second, %ymm\second
  vpmovmskb %ymm\second, %eax
  salq $32, %rax
  orq %rcx, %rax
.endm

// EAX: the marks of the zeros of the least bytes of the round at RDX, whose first two
// vectors' least bytes are left in YMM1.
.macro FOLD_LENGTH_ROUND
  vmovdqa (%rdx), %ymm1
  vpminub 32(%rdx), %ymm1, %ymm1
  vmovdqa 64(%rdx), %ymm2
  vpminub 96(%rdx), %ymm2, %ymm2
  vpminub %ymm1, %ymm2, %ymm3
  vpcmpeqb %ymm0, %ymm3, %ymm3
  vpmovmskb %ymm3, %eax
.endm

// RAX: the marks of the first 64 bytes of the round at RDX, or else, with RDX moved to
// them, of its last 64.
.macro LENGTH_MARKS_OF_ROUND
  vpcmpeqb %ymm0, %ymm1, %ymm1
  vpmovmskb %ymm1, %eax
  testl %eax, %eax
  jnz 1f
  addq $64, %rdx
1:
  vpcmpeqb (%rdx), %ymm0, %ymm1
  vpmovmskb %ymm1, %ecx
  vpcmpeqb 32(%rdx), %ymm0, %ymm2
  vpmovmskb %ymm2, %eax
  salq $32, %rax
  orq %rcx, %rax
.endm

// RAX: the stops of the round's first 64 bytes, or else, with RDI and RSI moved to them,
// of its last 64.
.macro COMPARE_MARKS_OF_ROUND
  ZERO_MASKS_OF_TWO 2, 4
  jnz .Lcompare_stop
  addq $64, %rdi
  addq $64, %rsi
  ZERO_MASKS_OF_TWO 6, 8
.endm

// The copy of 16 to 64 bytes, the upper halves cleared; fewer, on to 2f.
.macro COPY_SHORT_IN_VECTORS
  cmpl $VECTOR, %eax
  jb 1f
  COPY_TWO_PIECES VECTOR, vmovdqu, %ymm1, %ymm2, vmovdqu, %ymm1, %ymm2
  vzeroupper
  ret
1:
  vzeroupper
  cmpl $16, %eax
  jb 2f
  COPY_TWO_PIECES 16, vmovdqu, %xmm1, %xmm2, vmovdqu, %xmm1, %xmm2
  ret
.endm

// YMM1 := the trimmed byte, ESI's, in every byte.
.macro SPREAD_TRIMMED_BYTE
  vmovd %esi, %xmm1
  vpbroadcastb %xmm1, %ymm1
.endm

#define ALL_MARKS -1

.macro INVERT_MARKS register
  notl \register
.endm

// ----- For the capitalisation ------------------------------------------------------
// The constants are read from memory, where each instruction takes them as they are.

  .section .rodata
  .p2align 5
.Lletter_a:
  .fill VECTOR, 1, 0x61
.Ltwenty_five:
  .fill VECTOR, 1, 25
.Lcase_bit:
  .fill VECTOR, 1, 0x20
.Lless_letter_a:              // -'a', and 159
  .fill VECTOR, 1, 0x9F
  .text

#define WHOLE y
#define MOVE_ALIGNED vmovdqa
#define MOVE_UNALIGNED vmovdqu
#define MOVE_8 vmovq
#define MOVE_4 vmovd
#define LETTER_A .Lletter_a(%rip)
#define TWENTY_FIVE .Ltwenty_five(%rip)
#define CASE_BIT .Lcase_bit(%rip)
#define LESS_LETTER_A %ymm11
#define SHORT_LENGTH %rax
#define SHORT_LENGTH_32 %eax

.macro BYTEWISE width, operation, source, other, result
  v\operation \source, %\width\()mm\other, %\width\()mm\result
.endm

.macro TEST_ANY_MARK width, marks
  vptest %\width\()mm\marks, %\width\()mm\marks
.endm

.macro SPREAD_CAPITALISE_CONSTANTS
.endm

.macro SPREAD_LESS_LETTER_A
  vmovdqa .Lless_letter_a(%rip), %ymm11
.endm

// The pieces of 32 bytes, then the upper halves cleared before those of 16 and fewer.
.macro CAPITALISE_SHORT_IN_VECTORS
  cmpl $VECTOR, %eax
  jb .Lcapitalise_below_32
  CAPITALISE_TWO_PIECES VECTOR, vmovdqu, y
  vzeroupper
  ret
.Lcapitalise_below_32:
  vzeroupper
.endm

// The walks themselves, which expand the instructions above: after them, as the
// assembler wants a macro defined before its use.
#include "library/text/x86/text_walks_x86_64.inc"

END_OF_SOURCE
