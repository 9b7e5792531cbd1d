// The text walks in vectors of 16 bytes, with the SSE2 instructions that every x86-64
// processor has: the routines that library/asm/text_walks.hpp declares with the suffix
// 16. They read the way text_walks_32_x86_64.S describes, with vectors of 16 bytes and
// rounds of 64. The calling convention is System V's: arguments in RDI, RSI; the result
// in EAX (an order in AL and EAX alike). No instruction here has a VEX prefix.
#include "library/diag/assembly.inc"

#define PAGE 4096
#define VECTOR 16
#define ROUND 64

  .text

// ----- LengthInVectors16(text) -------------------------------------------------------

// The length of the text at RDI, into RAX; at each end of the walk, \done. Changes RAX,
// RCX, RDX and XMM0 to XMM4 alone, and stores nothing: TrimInVectors16 walks the same
// way.
.macro LENGTH_OF_TEXT done
  pxor %xmm0, %xmm0
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Llength_head_at_page_end\@
  movdqu (%rdi), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jz .Llength_after_head\@
  bsfl %eax, %eax
  \done

.Llength_head_at_page_end\@:
  // The aligned vector that holds the first byte, less its bytes before the text.
  andl $(VECTOR - 1), %ecx
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  movdqa (%rdx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  shrl %cl, %eax
  testl %eax, %eax
  jz .Llength_after_head\@
  bsfl %eax, %eax
  \done

.Llength_after_head\@:
  // RDX: the first aligned vector not wholly looked at.
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  addq $VECTOR, %rdx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Llength_rounds\@
  movdqa (%rdx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jnz .Llength_found\@
  addq $VECTOR, %rdx
  .endr

.Llength_rounds\@:
  .p2align 5
.Llength_round\@:
  movdqa (%rdx), %xmm1
  movdqa 16(%rdx), %xmm2
  pminub 32(%rdx), %xmm1
  pminub 48(%rdx), %xmm2
  pminub %xmm2, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  addq $ROUND, %rdx
  testl %eax, %eax
  jz .Llength_round\@

  // The round before RDX holds the terminator: the marks of all its 64 bytes.
  subq $ROUND, %rdx
  movdqa (%rdx), %xmm1
  movdqa 16(%rdx), %xmm2
  movdqa 32(%rdx), %xmm3
  movdqa 48(%rdx), %xmm4
  pcmpeqb %xmm0, %xmm1
  pcmpeqb %xmm0, %xmm2
  pcmpeqb %xmm0, %xmm3
  pcmpeqb %xmm0, %xmm4
  pmovmskb %xmm1, %eax
  pmovmskb %xmm2, %ecx
  shll $16, %ecx
  orl %ecx, %eax
  pmovmskb %xmm3, %ecx
  shlq $32, %rcx
  orq %rcx, %rax
  pmovmskb %xmm4, %ecx
  shlq $48, %rcx
  orq %rcx, %rax
.Llength_found\@:
  bsfq %rax, %rax
  addq %rdx, %rax
  subq %rdi, %rax
  \done
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(LengthInVectors16))
  LENGTH_OF_TEXT ret
END_SYMBOL(SYMBOL(LengthInVectors16))

// ----- CompareInVectors16(first, second) ---------------------------------------------
// As CompareInVectors32 does, in vectors of 16: min(first, first == second) is 0 where
// the walk stops.

// The order of the bytes at RDI + RAX and RSI + RAX: -1, 0 or 1 in EAX.
.macro RETURN_ORDER_AT_RAX
  movzbl (%rdi,%rax), %ecx
  movzbl (%rsi,%rax), %edx
  xorl %eax, %eax
  cmpl %edx, %ecx
  seta %al
  sbbl $0, %eax
  ret
.endm

// The stops of the first text's vector in XMM\first against the second's in XMM\second,
// left in XMM\second: 0 where the texts part or the first ends.
.macro STOPS first, second
  pcmpeqb %xmm\first, %xmm\second
  pminub %xmm\first, %xmm\second
.endm

// The vector of the first text at RDI (aligned) against the second's at RSI, looked at
// first where the second's crosses a page; on to the next unless they stop in it.
.macro COMPARE_ONE_VECTOR
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  jbe 1f
  andl $(VECTOR - 1), %ecx
  movq %rsi, %rdx
  orq $(PAGE - 1), %rdx
  movdqa -(VECTOR - 1)(%rdx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  shrl %cl, %eax
  testl %eax, %eax
  jnz .Lcompare_bytes
1:
  movdqa (%rdi), %xmm1
  movdqu (%rsi), %xmm2
  STOPS 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  addq $VECTOR, %rdi
  addq $VECTOR, %rsi
.endm

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CompareInVectors16))
  pxor %xmm0, %xmm0
  movl %edi, %eax
  andl $(PAGE - 1), %eax
  cmpl $(PAGE - VECTOR), %eax
  ja .Lcompare_head_bytes
  movl %esi, %eax
  andl $(PAGE - 1), %eax
  cmpl $(PAGE - VECTOR), %eax
  ja .Lcompare_head_bytes
  movdqu (%rdi), %xmm1
  movdqu (%rsi), %xmm2
  STOPS 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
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
  movdqa (%rdi), %xmm1
  movdqu (%rsi), %xmm2
  STOPS 1, 2
  movdqa 16(%rdi), %xmm3
  movdqu 16(%rsi), %xmm4
  STOPS 3, 4
  movdqa 32(%rdi), %xmm5
  movdqu 32(%rsi), %xmm6
  STOPS 5, 6
  movdqa 48(%rdi), %xmm7
  movdqu 48(%rsi), %xmm8
  STOPS 7, 8
  movdqa %xmm2, %xmm9
  pminub %xmm4, %xmm9
  movdqa %xmm6, %xmm10
  pminub %xmm8, %xmm10
  pminub %xmm9, %xmm10
  pcmpeqb %xmm0, %xmm10
  pmovmskb %xmm10, %eax
  testl %eax, %eax
  jnz .Lcompare_round_stop
  addq $ROUND, %rdi
  addq $ROUND, %rsi
  jmp .Lcompare_round

.Lcompare_round_at_page_end:
  .rept 4
  COMPARE_ONE_VECTOR
  .endr
  jmp .Lcompare_round

.Lcompare_round_stop:
  // The stops of all the round's 64 bytes.
  pcmpeqb %xmm0, %xmm2
  pcmpeqb %xmm0, %xmm4
  pcmpeqb %xmm0, %xmm6
  pcmpeqb %xmm0, %xmm8
  pmovmskb %xmm2, %eax
  pmovmskb %xmm4, %ecx
  shll $16, %ecx
  orl %ecx, %eax
  pmovmskb %xmm6, %ecx
  shlq $32, %rcx
  orq %rcx, %rax
  pmovmskb %xmm8, %ecx
  shlq $48, %rcx
  orq %rcx, %rax
.Lcompare_stop:
  bsfq %rax, %rax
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
END_SYMBOL(SYMBOL(CompareInVectors16))

// ----- CopyInVectors16(source, target) -----------------------------------------------
// As CopyInVectors32 does, in vectors of 16; a text of at most 32 bytes, found so in its
// first two vectors, is copied in two pieces of the largest size that fits.

  .p2align 5
BEGIN_ROUTINE(SYMBOL(CopyInVectors16))
  pxor %xmm0, %xmm0
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .Lcopy_head_at_page_end
  movdqu (%rdi), %xmm1
  movdqa %xmm1, %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcopy_short_at_rax
  movdqu %xmm1, (%rsi)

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
  movdqa (%rdx), %xmm1
  movdqa %xmm1, %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  movdqu %xmm1, (%rdx,%r8)
  addq $VECTOR, %rdx
  .endr

.Lcopy_rounds:
  .p2align 5
.Lcopy_round:
  movdqa (%rdx), %xmm1
  movdqa 16(%rdx), %xmm2
  movdqa 32(%rdx), %xmm3
  movdqa 48(%rdx), %xmm4
  movdqa %xmm1, %xmm5
  pminub %xmm2, %xmm5
  movdqa %xmm3, %xmm6
  pminub %xmm4, %xmm6
  pminub %xmm5, %xmm6
  pcmpeqb %xmm0, %xmm6
  pmovmskb %xmm6, %eax
  testl %eax, %eax
  jnz .Lcopy_round_end
  movdqu %xmm1, (%rdx,%r8)
  movdqu %xmm2, 16(%rdx,%r8)
  movdqu %xmm3, 32(%rdx,%r8)
  movdqu %xmm4, 48(%rdx,%r8)
  addq $ROUND, %rdx
  jmp .Lcopy_round

.Lcopy_round_end:
  // The vectors of the round before the one with the terminator are stored whole.
  .irp vector, 1, 2, 3
  movdqa %xmm\vector, %xmm5
  pcmpeqb %xmm0, %xmm5
  pmovmskb %xmm5, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  movdqu %xmm\vector, (%rdx,%r8)
  addq $VECTOR, %rdx
  .endr
  pcmpeqb %xmm0, %xmm4
  pmovmskb %xmm4, %eax
.Lcopy_end:
  // The terminator is at RDX plus the place of EAX's first mark, and the text holds at
  // least 16 bytes before it.
  bsfl %eax, %eax
  leaq 1(%rdx,%rax), %rax
  movdqu -VECTOR(%rax), %xmm1
  movdqu %xmm1, -VECTOR(%rax,%r8)
  ret

.Lcopy_head_at_page_end:
  andl $(VECTOR - 1), %ecx
  movq %rdi, %rdx
  andq $-VECTOR, %rdx
  movdqa (%rdx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  shrl %cl, %eax
  testl %eax, %eax
  jnz .Lcopy_short_at_rax
  // The text goes on into the next aligned vector, which may hold its terminator.
  movdqa VECTOR(%rdx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz 1f
  movdqu (%rdi), %xmm1
  movdqu %xmm1, (%rsi)
  jmp .Lcopy_after_head
1:
  bsfl %eax, %eax
  leaq VECTOR(%rdx,%rax), %rax
  subq %rdi, %rax
  jmp .Lcopy_short

.Lcopy_short_at_rax:
  bsfl %eax, %eax
.Lcopy_short:
  // EAX + 1 bytes, 1 to 32: the first and the last piece of the largest size that fits.
  incl %eax
  cmpl $16, %eax
  jb 2f
  movdqu (%rdi), %xmm1
  movdqu -16(%rdi,%rax), %xmm2
  movdqu %xmm1, (%rsi)
  movdqu %xmm2, -16(%rsi,%rax)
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
END_SYMBOL(SYMBOL(CopyInVectors16))

// ----- TrimInVectors16(text, byte) ---------------------------------------------------
// As TrimInVectors32 does, the length walked as LengthInVectors16 walks it, then 16
// bytes at a time from the end.

  .p2align 5
BEGIN_ROUTINE(SYMBOL(TrimInVectors16))
  movzbl %sil, %esi
  LENGTH_OF_TEXT "jmp .Ltrim_length"
.Ltrim_length:
  testl %eax, %eax
  jz 3f
  imull $0x01010101, %esi, %ecx
  movd %ecx, %xmm1
  pshufd $0, %xmm1, %xmm1
1:
  cmpq $VECTOR, %rax
  jb 2f
  movdqu -VECTOR(%rdi,%rax), %xmm2
  pcmpeqb %xmm1, %xmm2
  pmovmskb %xmm2, %ecx
  cmpl $0xFFFF, %ecx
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
  // The last byte of the 16 that differs: the last bit of the marks of those that do.
  xorl $0xFFFF, %ecx
  bsrl %ecx, %ecx
  leaq -(VECTOR - 1)(%rax,%rcx), %rax
5:
  movb $0, (%rdi,%rax)
3:
  ret
END_SYMBOL(SYMBOL(TrimInVectors16))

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
