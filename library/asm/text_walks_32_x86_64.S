// The text walks in vectors of 32 bytes, for x86-64 processors with AVX2: the routines
// that library/asm/text_walks.hpp declares with the suffix 32. They are called only where
// ProcessorFeatures holds PROCESSOR_AVX2_USABLE, and this is the one object of the library
// with VEX-encoded instructions. The walks themselves are text_walks_x86_64.inc's, over
// the instructions of this width below, in rounds of 128 bytes. The calling convention
// is System V's: arguments in RDI, RSI; the result in EAX (an order in AL and EAX alike).
#include "library/diag/assembly.inc"

#define VECTOR 32
#define ROUND 128
#define WALK(name) name##InVectors32

// ----- The instructions of 32-byte vectors ------------------------------------------
// AVX2 has three operands and takes a compared vector straight from memory, aligned or
// not.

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

#include "library/asm/text_walks_x86_64.inc"

// ----- CapitaliseInVectors32(text) ---------------------------------------------------
// A byte b is a lower-case letter where b - 'a' (modulo 256) is at most 25; it is a
// letter or the terminator where min(b - 'a', b + 25 with saturation) is at most 25: the
// test of a vector. A round is tested more coarsely, with one subtraction and one minimum
// a vector: b - 'a' is at most 159 for a letter, the terminator and every byte from 123
// ('{') up, and at least 160 for the bytes 1 to 96, so that only a round with one of those
// is tested vector by vector. A piece is written only where it holds a letter, with
// capitals for its letters and every other byte as it was: only bytes of the text, and
// none where the text needs no change.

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

// \width\()MM\dst := 0xFF in each byte of \width\()MM\src that is a lower-case letter
// (XMM15 or YMM15 is changed); \width is x or y.
.macro LOWER_MARKS width, src, dst
  vpsubb .Lletter_a(%rip), %\width\()mm\src, %\width\()mm15
  vpminub .Ltwenty_five(%rip), %\width\()mm15, %\width\()mm\dst
  vpcmpeqb %\width\()mm15, %\width\()mm\dst, %\width\()mm\dst
.endm

// Capitals for the piece of the text in \width\()MM\piece, stored with \store at \address
// only where it holds a letter (\width\()MM\scratch and the 15th are changed).
.macro STORE_CAPITALS width, piece, scratch, store, address
  LOWER_MARKS \width, \piece, \scratch
  vptest %\width\()mm\scratch, %\width\()mm\scratch
  jz 1f
  vpand .Lcase_bit(%rip), %\width\()mm\scratch, %\width\()mm\scratch
  vpxor %\width\()mm\scratch, %\width\()mm\piece, %\width\()mm\piece
  \store %\width\()mm\piece, \address
1:
.endm

// The aligned vector at RDX + \offset: capitals where it holds a letter; at the
// terminator, on to the end.
.macro CAPITALISE_VECTOR offset
  vmovdqa \offset(%rdx), %ymm1
  vpsubb .Lletter_a(%rip), %ymm1, %ymm2
  vpaddusb .Ltwenty_five(%rip), %ymm1, %ymm3
  vpminub %ymm2, %ymm3, %ymm3
  vpsubusb .Ltwenty_five(%rip), %ymm3, %ymm3
  vpcmpeqb %ymm0, %ymm3, %ymm3
  vpmovmskb %ymm3, %eax
  testl %eax, %eax
  jz 2f
  vpcmpeqb %ymm0, %ymm1, %ymm3
  vpmovmskb %ymm3, %eax
  testl %eax, %eax
  jnz .Lcapitalise_end_\offset
  STORE_CAPITALS y, 1, 3, vmovdqa, \offset(%rdx)
2:
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CapitaliseInVectors32))
  vpxor %xmm0, %xmm0, %xmm0
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Lcapitalise_head_at_page_end
  vmovdqu (%rdi), %ymm1
  vpcmpeqb %ymm0, %ymm1, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz .Lcapitalise_short_at_rax
.Lcapitalise_head:
  // The text's first 32 bytes, all of them its own, are in YMM1.
  STORE_CAPITALS y, 1, 2, vmovdqu, (%rdi)
  // RDX: the first aligned vector not wholly looked at.
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  addq $VECTOR, %rdx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Lcapitalise_rounds
  CAPITALISE_VECTOR 0
  addq $VECTOR, %rdx
  .endr

.Lcapitalise_rounds:
  vmovdqa .Lless_letter_a(%rip), %ymm11
  .p2align 5
.Lcapitalise_round:
  vpaddb (%rdx), %ymm11, %ymm1
  vpaddb 32(%rdx), %ymm11, %ymm2
  vpaddb 64(%rdx), %ymm11, %ymm3
  vpaddb 96(%rdx), %ymm11, %ymm4
  vpminub %ymm1, %ymm2, %ymm1
  vpminub %ymm3, %ymm4, %ymm3
  vpminub %ymm1, %ymm3, %ymm1
  vpsubusb %ymm11, %ymm1, %ymm1
  vpcmpeqb %ymm0, %ymm1, %ymm1
  vpmovmskb %ymm1, %eax
  subq $-ROUND, %rdx
  testl %eax, %eax
  jz .Lcapitalise_round

  // The round before RDX, vector by vector.
  addq $-ROUND, %rdx
  CAPITALISE_VECTOR 0
  CAPITALISE_VECTOR 32
  CAPITALISE_VECTOR 64
  CAPITALISE_VECTOR 96
  subq $-ROUND, %rdx
  jmp .Lcapitalise_round

  // The terminator is in the vector at RDX + offset, at the place of EAX's first mark,
  // and the text holds at least 32 bytes before it: the last piece is the 32 bytes that
  // end there.
  .irp offset, 0, 32, 64, 96
.Lcapitalise_end_\offset:
  addq $\offset, %rdx
  jmp .Lcapitalise_end
  .endr
.Lcapitalise_end:
  tzcntl %eax, %eax
  leaq -VECTOR(%rdx,%rax), %rdx
  vmovdqu (%rdx), %ymm1
  STORE_CAPITALS y, 1, 2, vmovdqu, (%rdx)
  vzeroupper
  ret

.Lcapitalise_head_at_page_end:
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  vpcmpeqb (%rdx), %ymm0, %ymm2
  vpmovmskb %ymm2, %eax
  shrl %cl, %eax              // the text's place in its aligned vector, as in the length
  testl %eax, %eax
  jnz .Lcapitalise_short_at_rax
  // The text goes on into the next aligned vector, which may hold its terminator.
  vpcmpeqb VECTOR(%rdx), %ymm0, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz 1f
  vmovdqu (%rdi), %ymm1
  jmp .Lcapitalise_head
1:
  tzcntl %eax, %eax
  leaq VECTOR(%rdx,%rax), %rax
  subq %rdi, %rax
  jmp .Lcapitalise_short

.Lcapitalise_short_at_rax:
  tzcntl %eax, %eax
.Lcapitalise_short:
  // EAX bytes, 0 to 63: the first and the last piece of the largest size that fits, both
  // read before either is written. RCX: the last piece.
  cmpl $VECTOR, %eax
  jb .Lcapitalise_below_32
  leaq -VECTOR(%rdi,%rax), %rcx
  vmovdqu (%rdi), %ymm1
  vmovdqu (%rcx), %ymm2
  STORE_CAPITALS y, 1, 3, vmovdqu, (%rdi)
  STORE_CAPITALS y, 2, 3, vmovdqu, (%rcx)
  vzeroupper
  ret
.Lcapitalise_below_32:
  vzeroupper
  cmpl $16, %eax
  jb .Lcapitalise_below_16
  leaq -16(%rdi,%rax), %rcx
  vmovdqu (%rdi), %xmm1
  vmovdqu (%rcx), %xmm2
  STORE_CAPITALS x, 1, 3, vmovdqu, (%rdi)
  STORE_CAPITALS x, 2, 3, vmovdqu, (%rcx)
  ret
.Lcapitalise_below_16:
  cmpl $8, %eax
  jb .Lcapitalise_below_8
  leaq -8(%rdi,%rax), %rcx
  vmovq (%rdi), %xmm1
  vmovq (%rcx), %xmm2
  STORE_CAPITALS x, 1, 3, vmovq, (%rdi)
  STORE_CAPITALS x, 2, 3, vmovq, (%rcx)
  ret
.Lcapitalise_below_8:
  cmpl $4, %eax
  jb .Lcapitalise_below_4
  leaq -4(%rdi,%rax), %rcx
  vmovd (%rdi), %xmm1
  vmovd (%rcx), %xmm2
  STORE_CAPITALS x, 1, 3, vmovd, (%rdi)
  STORE_CAPITALS x, 2, 3, vmovd, (%rcx)
  ret
.Lcapitalise_below_4:
  // At most three bytes, one at a time, from the last.
  testl %eax, %eax
  jz 2f
1:
  movzbl -1(%rdi,%rax), %ecx
  leal -0x61(%rcx), %edx      // less 'a'
  cmpl $25, %edx
  ja 3f
  xorl $0x20, %ecx
  movb %cl, -1(%rdi,%rax)
3:
  decl %eax
  jnz 1b
2:
  ret
END_SYMBOL(SYMBOL(CapitaliseInVectors32))

END_OF_SOURCE
