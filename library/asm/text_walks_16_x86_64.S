// The text walks in vectors of 16 bytes, with the SSE2 instructions that every x86-64
// processor has: the routines that library/asm/text_walks.hpp declares with the suffix
// 16. The walks themselves are text_walks_x86_64.inc's, over the instructions of this
// width below, in rounds of 64 bytes. The calling convention is System V's: arguments in
// RDI, RSI; the result in EAX (an order in AL and EAX alike). No instruction here has a
// VEX prefix.
#include "library/diag/assembly.inc"

#define VECTOR 16
#define ROUND 64
#define WALK(name) name##InVectors16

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

#include "library/asm/text_walks_x86_64.inc"

// ----- CapitaliseInVectors16(text) ---------------------------------------------------
// As CapitaliseInVectors32 does, in vectors of 16 and rounds of 64, with the same tests.
//
// XMM11: 0x9F, which is -'a' and 159, in every byte (in the rounds); XMM12: 'a'; XMM13:
// 25; XMM14: the case bit, 0x20; XMM0: 0.

// XMM\dst := 0xFF in each byte of XMM\src that is a lower-case letter (XMM15 is changed).
.macro LOWER_MARKS src, dst
  movdqa %xmm\src, %xmm15
  psubb %xmm12, %xmm15
  movdqa %xmm15, %xmm\dst
  pminub %xmm13, %xmm\dst
  pcmpeqb %xmm15, %xmm\dst
.endm

// Capitals for the piece of the text in XMM\piece, stored with \store at \address only
// where it holds a letter (XMM\scratch and XMM15 are changed, and EAX).
.macro STORE_CAPITALS piece, scratch, store, address
  LOWER_MARKS \piece, \scratch
  pmovmskb %xmm\scratch, %eax
  testl %eax, %eax
  jz 1f
  pand %xmm14, %xmm\scratch
  pxor %xmm\scratch, %xmm\piece
  \store %xmm\piece, \address
1:
.endm

// The aligned vector at RDX + \offset: capitals where it holds a letter; at the
// terminator, on to the end.
.macro CAPITALISE_VECTOR offset
  movdqa \offset(%rdx), %xmm1
  movdqa %xmm1, %xmm2
  psubb %xmm12, %xmm2
  movdqa %xmm1, %xmm3
  paddusb %xmm13, %xmm3
  pminub %xmm2, %xmm3
  psubusb %xmm13, %xmm3
  pcmpeqb %xmm0, %xmm3
  pmovmskb %xmm3, %eax
  testl %eax, %eax
  jz 2f
  movdqa %xmm1, %xmm3
  pcmpeqb %xmm0, %xmm3
  pmovmskb %xmm3, %eax
  testl %eax, %eax
  jnz .Lcapitalise_end_\offset
  STORE_CAPITALS 1, 3, movdqa, \offset(%rdx)
2:
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CapitaliseInVectors16))
  pxor %xmm0, %xmm0
  movl $0x61616161, %eax
  movd %eax, %xmm12
  pshufd $0, %xmm12, %xmm12
  movl $0x19191919, %eax
  movd %eax, %xmm13
  pshufd $0, %xmm13, %xmm13
  movl $0x20202020, %eax
  movd %eax, %xmm14
  pshufd $0, %xmm14, %xmm14
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Lcapitalise_head_at_page_end
  movdqu (%rdi), %xmm1
  movdqa %xmm1, %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcapitalise_short_at_rax
.Lcapitalise_head:
  // The text's first 16 bytes, all of them its own, are in XMM1.
  STORE_CAPITALS 1, 2, movdqu, (%rdi)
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
  movl $0x9F9F9F9F, %eax
  movd %eax, %xmm11
  pshufd $0, %xmm11, %xmm11
  .p2align 5
.Lcapitalise_round:
  movdqa %xmm11, %xmm1
  paddb (%rdx), %xmm1
  movdqa %xmm11, %xmm2
  paddb 16(%rdx), %xmm2
  movdqa %xmm11, %xmm3
  paddb 32(%rdx), %xmm3
  movdqa %xmm11, %xmm4
  paddb 48(%rdx), %xmm4
  pminub %xmm2, %xmm1
  pminub %xmm4, %xmm3
  pminub %xmm3, %xmm1
  psubusb %xmm11, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  addq $ROUND, %rdx
  testl %eax, %eax
  jz .Lcapitalise_round

  // The round before RDX, vector by vector.
  subq $ROUND, %rdx
  CAPITALISE_VECTOR 0
  CAPITALISE_VECTOR 16
  CAPITALISE_VECTOR 32
  CAPITALISE_VECTOR 48
  addq $ROUND, %rdx
  jmp .Lcapitalise_round

  // The terminator is in the vector at RDX + offset, at the place of EAX's first mark,
  // and the text holds at least 16 bytes before it: the last piece is the 16 bytes that
  // end there.
  .irp offset, 0, 16, 32, 48
.Lcapitalise_end_\offset:
  addq $\offset, %rdx
  jmp .Lcapitalise_end
  .endr
.Lcapitalise_end:
  bsfl %eax, %eax
  leaq -VECTOR(%rdx,%rax), %rdx
  movdqu (%rdx), %xmm1
  STORE_CAPITALS 1, 2, movdqu, (%rdx)
  ret

.Lcapitalise_head_at_page_end:
  andl $(VECTOR - 1), %ecx
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  movdqa (%rdx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  shrl %cl, %eax
  testl %eax, %eax
  jnz .Lcapitalise_short_at_rax
  // The text goes on into the next aligned vector, which may hold its terminator.
  movdqa VECTOR(%rdx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz 1f
  movdqu (%rdi), %xmm1
  jmp .Lcapitalise_head
1:
  bsfl %eax, %eax
  leaq VECTOR(%rdx,%rax), %rax
  subq %rdi, %rax
  jmp .Lcapitalise_short

.Lcapitalise_short_at_rax:
  bsfl %eax, %eax
.Lcapitalise_short:
  // R9D bytes, 0 to 31: the first and the last piece of the largest size that fits, both
  // read before either is written. RCX: the last piece.
  movl %eax, %r9d
  cmpl $16, %r9d
  jb .Lcapitalise_below_16
  leaq -16(%rdi,%r9), %rcx
  movdqu (%rdi), %xmm1
  movdqu (%rcx), %xmm2
  STORE_CAPITALS 1, 3, movdqu, (%rdi)
  STORE_CAPITALS 2, 3, movdqu, (%rcx)
  ret
.Lcapitalise_below_16:
  cmpl $8, %r9d
  jb .Lcapitalise_below_8
  leaq -8(%rdi,%r9), %rcx
  movq (%rdi), %xmm1
  movq (%rcx), %xmm2
  STORE_CAPITALS 1, 3, movq, (%rdi)
  STORE_CAPITALS 2, 3, movq, (%rcx)
  ret
.Lcapitalise_below_8:
  cmpl $4, %r9d
  jb .Lcapitalise_below_4
  leaq -4(%rdi,%r9), %rcx
  movd (%rdi), %xmm1
  movd (%rcx), %xmm2
  STORE_CAPITALS 1, 3, movd, (%rdi)
  STORE_CAPITALS 2, 3, movd, (%rcx)
  ret
.Lcapitalise_below_4:
  // At most three bytes, one at a time, from the last.
  testl %r9d, %r9d
  jz 2f
1:
  movzbl -1(%rdi,%r9), %ecx
  leal -0x61(%rcx), %edx      // less 'a'
  cmpl $25, %edx
  ja 3f
  xorl $0x20, %ecx
  movb %cl, -1(%rdi,%r9)
3:
  decl %r9d
  jnz 1b
2:
  ret
END_SYMBOL(SYMBOL(CapitaliseInVectors16))

END_OF_SOURCE
