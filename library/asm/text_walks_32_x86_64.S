// The text walks in vectors of 32 bytes, for x86-64 processors with AVX2: the routines
// that library/asm/text_walks.hpp declares with the suffix 32. They are called only where
// ProcessorFeatures holds PROCESSOR_AVX2_USABLE, and this is the one object of the library
// with VEX-encoded instructions. The calling convention is System V's: arguments in RDI,
// RSI; the result in EAX (an order in AL and EAX alike).
//
// How they read (text_walks_16_x86_64.S reads the same way in vectors of 16):
// - A text's first 32 bytes are read with one unaligned load, unless those 32 bytes
//   reach into the next page; then the aligned vector that holds the first byte is read,
//   and its bytes before the text are shifted out of the marks.
// - From there on, aligned vectors one at a time up to a multiple of 128, and then aligned
//   rounds of four vectors, folded into one by their least bytes and tested once. A round
//   that holds the terminator (or, in a comparison, a difference) is looked at vector by
//   vector.
// An aligned vector or round never crosses a page, so the bytes past a text's terminator
// that such a read takes lie in a page that holds a byte of the text: no read faults, and
// no result depends on those bytes. A comparison reads its second text at the first's
// distance, unaligned, and looks before each vector or round of it that crosses a page
// whether the second text ends before the page does.
//
// Under valgrind none of this runs: memcheck reports a load that takes no byte of a heap
// block, and the library walks block by block there (util/text_blocks.hpp).
//
// TZCNT is given only words that are not 0, for which a processor without it (which runs
// it as BSF) gives the same.
#include "library/diag/assembly.inc"

#define PAGE 4096
#define VECTOR 32
#define ROUND 128

  .text

// ----- LengthInVectors32(text) -------------------------------------------------------

// The length of the text at RDI, into RAX; at each end of the walk, \done. Changes RAX,
// RCX, RDX and YMM0 to YMM3 alone, and stores nothing: TrimInVectors32 walks the same
// way.
.macro LENGTH_OF_TEXT done
  vpxor %xmm0, %xmm0, %xmm0
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Llength_head_at_page_end\@
  vpcmpeqb (%rdi), %ymm0, %ymm1
  vpmovmskb %ymm1, %eax
  testl %eax, %eax
  jz .Llength_after_head\@
  tzcntl %eax, %eax
  \done

.Llength_head_at_page_end\@:
  // CL is the text's place in its page; a shift of 32 bits counts its low five bits
  // alone, the text's place in its aligned vector.
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  vpcmpeqb (%rdx), %ymm0, %ymm1
  vpmovmskb %ymm1, %eax
  shrl %cl, %eax
  testl %eax, %eax
  jz .Llength_after_head\@
  tzcntl %eax, %eax
  \done

.Llength_after_head\@:
  // RDX: the first aligned vector not wholly looked at.
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  addq $VECTOR, %rdx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Llength_rounds\@
  vpcmpeqb (%rdx), %ymm0, %ymm1
  vpmovmskb %ymm1, %eax
  testl %eax, %eax
  jnz .Llength_found\@
  addq $VECTOR, %rdx
  .endr

.Llength_rounds\@:
  .p2align 5
.Llength_round\@:
  vmovdqa (%rdx), %ymm1
  vpminub 32(%rdx), %ymm1, %ymm1
  vmovdqa 64(%rdx), %ymm2
  vpminub 96(%rdx), %ymm2, %ymm2
  vpminub %ymm1, %ymm2, %ymm3
  vpcmpeqb %ymm0, %ymm3, %ymm3
  vpmovmskb %ymm3, %eax
  subq $-ROUND, %rdx
  testl %eax, %eax
  jz .Llength_round\@

  // The round before RDX holds the terminator: the marks of its first 64 bytes, or else
  // of its last 64.
  addq $-ROUND, %rdx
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
.Llength_found\@:
  tzcntq %rax, %rax
  addq %rdx, %rax
  subq %rdi, %rax
  \done
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(LengthInVectors32))
  LENGTH_OF_TEXT "vzeroupper; ret"
END_SYMBOL(SYMBOL(LengthInVectors32))

// ----- CompareInVectors32(first, second) ---------------------------------------------
// The first text is read in aligned vectors and rounds, the second at the same distance
// from its start. A byte of the first that is 0, or that differs from the second's, stops
// the walk: min(first, first == second) is 0 exactly there.

// The order of the bytes at RDI + RAX and RSI + RAX, the place where the texts part or end
// together: -1, 0 or 1 in EAX.
.macro RETURN_ORDER_AT_RAX
  movzbl (%rdi,%rax), %ecx
  movzbl (%rsi,%rax), %edx
  xorl %eax, %eax
  cmpl %edx, %ecx
  seta %al
  sbbl $0, %eax
  vzeroupper
  ret
.endm

// The vector of the first text at RDI (aligned) against the second's at RSI; on to the
// next vector of both unless they stop in it. Before the second's vector is read whole
// where it crosses a page, the bytes of it that lie in this page are looked at: where they
// hold its terminator, the rest is compared a byte at a time.
.macro COMPARE_ONE_VECTOR
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  jbe 1f
  movq %rsi, %rdx
  orq $(PAGE - 1), %rdx
  vpcmpeqb -(VECTOR - 1)(%rdx), %ymm0, %ymm1
  vpmovmskb %ymm1, %eax
  shrl %cl, %eax              // the second's place in the page's last vector, as above
  testl %eax, %eax
  jnz .Lcompare_bytes
1:
  vmovdqa (%rdi), %ymm1
  vpcmpeqb (%rsi), %ymm1, %ymm2
  vpminub %ymm1, %ymm2, %ymm2
  vpcmpeqb %ymm0, %ymm2, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  addq $VECTOR, %rdi
  addq $VECTOR, %rsi
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CompareInVectors32))
  vpxor %xmm0, %xmm0, %xmm0
  movl %edi, %eax
  andl $(PAGE - 1), %eax
  cmpl $(PAGE - VECTOR), %eax
  ja .Lcompare_head_bytes
  movl %esi, %eax
  andl $(PAGE - 1), %eax
  cmpl $(PAGE - VECTOR), %eax
  ja .Lcompare_head_bytes
  vmovdqu (%rdi), %ymm1
  vpcmpeqb (%rsi), %ymm1, %ymm2
  vpminub %ymm1, %ymm2, %ymm2
  vpcmpeqb %ymm0, %ymm2, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  // On to the first text's next aligned vector, and the second as far.
  movq %rdi, %rax
  andq $-VECTOR, %rax
  addq $VECTOR, %rax
  subq %rdi, %rax
  addq %rax, %rdi
  addq %rax, %rsi
  jmp .Lcompare_vectors

.Lcompare_head_bytes:
  // A byte at a time up to the first text's next aligned vector.
  movzbl (%rdi), %eax
  movzbl (%rsi), %ecx
  cmpl %ecx, %eax
  jne .Lcompare_order
  testl %eax, %eax
  jz .Lcompare_order
  incq %rdi
  incq %rsi
  testl $(VECTOR - 1), %edi
  jnz .Lcompare_head_bytes

.Lcompare_vectors:
  .rept 3
  testl $(ROUND - VECTOR), %edi
  jz .Lcompare_rounds
  COMPARE_ONE_VECTOR
  .endr

.Lcompare_rounds:
  .p2align 5
.Lcompare_round:
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - ROUND), %ecx
  ja .Lcompare_round_at_page_end
  vmovdqa (%rdi), %ymm1
  vpcmpeqb (%rsi), %ymm1, %ymm2
  vpminub %ymm1, %ymm2, %ymm2
  vmovdqa 32(%rdi), %ymm3
  vpcmpeqb 32(%rsi), %ymm3, %ymm4
  vpminub %ymm3, %ymm4, %ymm4
  vmovdqa 64(%rdi), %ymm5
  vpcmpeqb 64(%rsi), %ymm5, %ymm6
  vpminub %ymm5, %ymm6, %ymm6
  vmovdqa 96(%rdi), %ymm7
  vpcmpeqb 96(%rsi), %ymm7, %ymm8
  vpminub %ymm7, %ymm8, %ymm8
  vpminub %ymm2, %ymm4, %ymm9
  vpminub %ymm6, %ymm8, %ymm10
  vpminub %ymm9, %ymm10, %ymm10
  vpcmpeqb %ymm0, %ymm10, %ymm10
  vpmovmskb %ymm10, %eax
  testl %eax, %eax
  jnz .Lcompare_round_stop
  subq $-ROUND, %rdi
  subq $-ROUND, %rsi
  jmp .Lcompare_round

.Lcompare_round_at_page_end:
  .rept 4
  COMPARE_ONE_VECTOR
  .endr
  jmp .Lcompare_round

.Lcompare_round_stop:
  // The stops of the round's first 64 bytes, or else of its last 64.
  vpcmpeqb %ymm0, %ymm2, %ymm2
  vpmovmskb %ymm2, %ecx
  vpcmpeqb %ymm0, %ymm4, %ymm4
  vpmovmskb %ymm4, %eax
  salq $32, %rax
  orq %rcx, %rax
  jnz .Lcompare_stop
  addq $64, %rdi
  addq $64, %rsi
  vpcmpeqb %ymm0, %ymm6, %ymm6
  vpmovmskb %ymm6, %ecx
  vpcmpeqb %ymm0, %ymm8, %ymm8
  vpmovmskb %ymm8, %eax
  salq $32, %rax
  orq %rcx, %rax
.Lcompare_stop:
  tzcntq %rax, %rax
  RETURN_ORDER_AT_RAX

.Lcompare_bytes:
  // The second text ends before its page does, and every byte before RSI is equal.
  movzbl (%rdi), %eax
  movzbl (%rsi), %ecx
  cmpl %ecx, %eax
  jne .Lcompare_order
  testl %eax, %eax
  jz .Lcompare_order
  incq %rdi
  incq %rsi
  jmp .Lcompare_bytes

.Lcompare_order:
  xorl %eax, %eax
  RETURN_ORDER_AT_RAX
END_SYMBOL(SYMBOL(CompareInVectors32))

// ----- CopyInVectors32(source, target) -----------------------------------------------
// One pass over the source that finds the terminator as it copies: whole vectors that
// hold no terminator are stored as they are, and the last piece is the 32 bytes that end
// with the terminator, stored again over bytes already written with the same values. So
// exactly the text and its terminator are written. A text of at most 64 bytes, found so
// in its first two vectors, is copied in two pieces of the largest size that fits.

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CopyInVectors32))
  vpxor %xmm0, %xmm0, %xmm0
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Lcopy_head_at_page_end
  vmovdqu (%rdi), %ymm1
  vpcmpeqb %ymm0, %ymm1, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz .Lcopy_short_at_rax
  vmovdqu %ymm1, (%rsi)

.Lcopy_after_head:
  // RDX: the source's first aligned vector not wholly copied; R8: the distance from a
  // byte of the source to its place in the target.
  movq %rsi, %r8
  subq %rdi, %r8
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  addq $VECTOR, %rdx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Lcopy_rounds
  vmovdqa (%rdx), %ymm1
  vpcmpeqb %ymm0, %ymm1, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  vmovdqu %ymm1, (%rdx,%r8)
  addq $VECTOR, %rdx
  .endr

.Lcopy_rounds:
  .p2align 5
.Lcopy_round:
  vmovdqa (%rdx), %ymm1
  vmovdqa 32(%rdx), %ymm2
  vmovdqa 64(%rdx), %ymm3
  vmovdqa 96(%rdx), %ymm4
  vpminub %ymm1, %ymm2, %ymm5
  vpminub %ymm3, %ymm4, %ymm6
  vpminub %ymm5, %ymm6, %ymm6
  vpcmpeqb %ymm0, %ymm6, %ymm6
  vpmovmskb %ymm6, %eax
  testl %eax, %eax
  jnz .Lcopy_round_end
  vmovdqu %ymm1, (%rdx,%r8)
  vmovdqu %ymm2, 32(%rdx,%r8)
  vmovdqu %ymm3, 64(%rdx,%r8)
  vmovdqu %ymm4, 96(%rdx,%r8)
  subq $-ROUND, %rdx
  jmp .Lcopy_round

.Lcopy_round_end:
  // The vectors of the round before the one with the terminator are stored whole.
  .irp vector, 1, 2, 3
  vpcmpeqb %ymm0, %ymm\vector, %ymm5
  vpmovmskb %ymm5, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  vmovdqu %ymm\vector, (%rdx,%r8)
  addq $VECTOR, %rdx
  .endr
  vpcmpeqb %ymm0, %ymm4, %ymm5
  vpmovmskb %ymm5, %eax
.Lcopy_end:
  // The terminator is at RDX plus the place of EAX's first mark, and the text holds at
  // least 32 bytes before it.
  tzcntl %eax, %eax
  leaq 1(%rdx,%rax), %rax
  vmovdqu -VECTOR(%rax), %ymm1
  vmovdqu %ymm1, -VECTOR(%rax,%r8)
  vzeroupper
  ret

.Lcopy_head_at_page_end:
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  vpcmpeqb (%rdx), %ymm0, %ymm2
  vpmovmskb %ymm2, %eax
  shrl %cl, %eax              // the text's place in its aligned vector, as in the length
  testl %eax, %eax
  jnz .Lcopy_short_at_rax
  // The text goes on into the next aligned vector, which may hold its terminator.
  vpcmpeqb VECTOR(%rdx), %ymm0, %ymm2
  vpmovmskb %ymm2, %eax
  testl %eax, %eax
  jnz 1f
  vmovdqu (%rdi), %ymm1
  vmovdqu %ymm1, (%rsi)
  jmp .Lcopy_after_head
1:
  tzcntl %eax, %eax
  leaq VECTOR(%rdx,%rax), %rax
  subq %rdi, %rax
  jmp .Lcopy_short

.Lcopy_short_at_rax:
  tzcntl %eax, %eax
.Lcopy_short:
  // EAX + 1 bytes, 1 to 64: the first and the last piece of the largest size that fits.
  incl %eax
  cmpl $VECTOR, %eax
  jb 1f
  vmovdqu (%rdi), %ymm1
  vmovdqu -VECTOR(%rdi,%rax), %ymm2
  vmovdqu %ymm1, (%rsi)
  vmovdqu %ymm2, -VECTOR(%rsi,%rax)
  vzeroupper
  ret
1:
  vzeroupper
  cmpl $16, %eax
  jb 2f
  vmovdqu (%rdi), %xmm1
  vmovdqu -16(%rdi,%rax), %xmm2
  vmovdqu %xmm1, (%rsi)
  vmovdqu %xmm2, -16(%rsi,%rax)
  ret
2:
  cmpl $8, %eax
  jb 3f
  movq (%rdi), %rcx
  movq -8(%rdi,%rax), %rdx
  movq %rcx, (%rsi)
  movq %rdx, -8(%rsi,%rax)
  ret
3:
  cmpl $4, %eax
  jb 4f
  movl (%rdi), %ecx
  movl -4(%rdi,%rax), %edx
  movl %ecx, (%rsi)
  movl %edx, -4(%rsi,%rax)
  ret
4:
  cmpl $2, %eax
  jb 5f
  movzwl (%rdi), %ecx
  movzwl -2(%rdi,%rax), %edx
  movw %cx, (%rsi)
  movw %dx, -2(%rsi,%rax)
  ret
5:
  movb $0, (%rsi)
  ret
END_SYMBOL(SYMBOL(CopyInVectors32))

// ----- TrimInVectors32(text, byte) ---------------------------------------------------
// The length first, walked as LengthInVectors32 walks it; then the text's last 32 bytes, and the 32 before them, and so on, for
// the last byte that differs from the trimmed one; fewer than 32 a byte at a time. The
// one byte written is the terminator after it.

  .p2align 5
BEGIN_ROUTINE(SYMBOL(TrimInVectors32))
  movzbl %sil, %esi
  LENGTH_OF_TEXT "jmp .Ltrim_length"
.Ltrim_length:
  testl %eax, %eax
  jz 3f
  vmovd %esi, %xmm1
  vpbroadcastb %xmm1, %ymm1
1:
  cmpq $VECTOR, %rax
  jb 2f
  vpcmpeqb -VECTOR(%rdi,%rax), %ymm1, %ymm2
  vpmovmskb %ymm2, %ecx
  cmpl $-1, %ecx
  jne 4f
  subq $VECTOR, %rax
  jmp 1b
2:
  testq %rax, %rax
  jz 5f
  cmpb %sil, -1(%rdi,%rax)
  jne 5f
  decq %rax
  jmp 2b
4:
  // The last byte of the 32 that differs: the last bit of the marks of those that do.
  notl %ecx
  bsrl %ecx, %ecx
  leaq -(VECTOR - 1)(%rax,%rcx), %rax
5:
  movb $0, (%rdi,%rax)
3:
  vzeroupper
  ret
END_SYMBOL(SYMBOL(TrimInVectors32))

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
