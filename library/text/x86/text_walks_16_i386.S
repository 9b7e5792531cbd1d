// The text walks of 32-bit x86 in vectors of 16 bytes, with SSE2: the routines that
// library/text/text_walks.hpp declares with the suffix 16, called only where
// ProcessorFeatures holds PROCESSOR_SSE2_USABLE. They walk as x86-64's do
// (text_walks_x86_64.inc says how), with the eight vector registers and the three free
// general registers that 32-bit code has: the arguments come on the stack (cdecl, on
// Linux and Windows alike), EBX, ESI and EDI are saved where they are used, and the
// constants of the capitalisation are read from memory. One source for ELF and PE/COFF;
// each routine has a section of its own, so that a program keeps only the walks that
// its routines reach.
//
// How they read, in short: a text's first 16 bytes with one unaligned load unless they
// reach into the next page (then the aligned vector that holds the first byte, its bytes
// before the text shifted out of the marks); from there aligned vectors up to a multiple
// of 64 bytes, then aligned rounds of four vectors folded into one and tested once. An
// aligned vector or round never crosses a page, so no read past a text's terminator can
// fault, and no result depends on those bytes. A comparison reads its second text at the
// first's distance, unaligned, and looks before each vector or round of it that crosses
// a page whether the second text ends before the page does. Under valgrind none of this
// runs (library/text/text_walks.hpp).
#include "library/assembly/assembly.inc"

#define PAGE 4096
#define VECTOR 16
#define ROUND 64
#define ALL_MARKS 0xFFFF

#ifdef __ELF__
#define WALK_SECTION(name) .section .text.name, "ax", @progbits
#define CONSTANTS_SECTION .section .rodata
// Position-independent: constants relative to the global offset table, whose address
// SET_CONSTANT_BASE puts in EBX.
#define CONSTANT(name) name@GOTOFF(%ebx)
.macro SET_CONSTANT_BASE
  call .Lbase\@
.Lbase\@:
  popl %ebx
  addl $_GLOBAL_OFFSET_TABLE_ + (. - .Lbase\@), %ebx
.endm
#else
#define WALK_SECTION(name) .section ASSEMBLY_CONCAT(.text$, name), "xr"
#define CONSTANTS_SECTION .section .rdata, "dr"
#define CONSTANT(name) name
.macro SET_CONSTANT_BASE
.endm
#endif

// ----- Length (text) -----------------------------------------------------------------

// EAX := the length of the text at EDX, whose address is also at \text; at each end of
// the walk, \done. Changes EAX, ECX, EDX and XMM0 to XMM2 alone, and stores nothing: the
// trim walks the same way. Unlike the other walks, the length reads the aligned vector
// that holds the text's first byte even where the text's first 16 bytes lie in one page:
// the vector after it then holds the rest of them, so that a short text takes as many
// reads as with an unaligned one first, and no test of its place in the page.
.macro LENGTH_OF_TEXT done, text
  pxor %xmm0, %xmm0
  movl %edx, %ecx
  andl $-VECTOR, %edx
  andl $(VECTOR - 1), %ecx
  movdqa (%edx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  shrl %cl, %eax              // less the vector's bytes before the text
  testl %eax, %eax
  jz .Llength_after_head\@
  bsfl %eax, %eax
  \done

.Llength_after_head\@:
  // The vector after: most short texts end there, and are measured without a jump.
  leal VECTOR(%edx), %ecx
  movdqa (%ecx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jz .Llength_past_second\@
  bsfl %eax, %eax
  addl %ecx, %eax
  subl \text, %eax
  \done

.Llength_past_second\@:
  // ECX: the first aligned vector not looked at.
  addl $VECTOR, %ecx
  .rept 3
  testl $(ROUND - VECTOR), %ecx
  jz .Llength_rounds\@
  movdqa (%ecx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jnz .Llength_found\@
  addl $VECTOR, %ecx
  .endr

.Llength_rounds\@:
  .p2align 4
.Llength_round\@:
  movdqa (%ecx), %xmm1
  movdqa 16(%ecx), %xmm2
  pminub 32(%ecx), %xmm1
  pminub 48(%ecx), %xmm2
  pminub %xmm2, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  addl $ROUND, %ecx
  testl %eax, %eax
  jz .Llength_round\@

  // The round before ECX holds the terminator: the marks of its first two vectors, or
  // else, with ECX moved to them, of its last two, in one word.
  subl $ROUND, %ecx
  ZERO_MASKS_OF_TWO (%ecx), 16(%ecx)
  jnz .Llength_found\@
  addl $(2 * VECTOR), %ecx
  ZERO_MASKS_OF_TWO (%ecx), 16(%ecx)
.Llength_found\@:
  bsfl %eax, %eax
  addl %ecx, %eax
  subl \text, %eax
  \done
.endm

// EAX := the marks of the zeros of the aligned vectors at \first and \second, those of
// the first in the low half; ZF set where there is none. EDX, XMM1 and XMM2 are changed.
.macro ZERO_MASKS_OF_TWO first, second
  movdqa \first, %xmm1
  movdqa \second, %xmm2
  pcmpeqb %xmm0, %xmm1
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm1, %eax
  pmovmskb %xmm2, %edx
  shll $16, %edx
  orl %edx, %eax
.endm

  WALK_SECTION(LengthInVectors16)
  .p2align 4
BEGIN_ROUTINE(cotter_LengthInVectors16)
  movl 4(%esp), %edx
  LENGTH_OF_TEXT ret, 4(%esp)
END_SYMBOL(cotter_LengthInVectors16)

// ----- Compare (first, second) -------------------------------------------------------
// The first text, at EDI, is read in aligned vectors and rounds, the second, at ESI, at
// the same distance from its start. A byte of the first that is 0, or that differs from
// the second's, stops the walk: min(first, first == second) is 0 exactly there.

// The order of the bytes at EDI + EAX and ESI + EAX, the place where the texts part or
// end together: -1, 0 or 1 in EAX; then the return.
.macro RETURN_ORDER_AT_EAX
  movzbl (%edi,%eax), %ecx
  movzbl (%esi,%eax), %edx
  xorl %eax, %eax
  cmpl %edx, %ecx
  seta %al
  sbbl $0, %eax
  popl %edi
  popl %esi
  ret
.endm

// XMM\second := the stops of the first text's vector at \first_address, read with \load
// into XMM\first, against the second's at \second_address.
.macro STOPS load, first_address, second_address, first, second
  \load \first_address, %xmm\first
  movdqu \second_address, %xmm\second
  pcmpeqb %xmm\first, %xmm\second
  pminub %xmm\first, %xmm\second
.endm

// The vector of the first text at EDI (aligned) against the second's at ESI; on to the
// next vector of both unless they stop in it. Before the second's vector is read whole
// where it crosses a page, the bytes of it that lie in this page are looked at: where they
// hold its terminator, the rest is compared a byte at a time.
.macro COMPARE_ONE_VECTOR
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  jbe 1f
  andl $(VECTOR - 1), %ecx
  movl %esi, %edx
  orl $(PAGE - 1), %edx
  movdqa -(VECTOR - 1)(%edx), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  shrl %cl, %eax              // the second's place in the page's last vector
  testl %eax, %eax
  jnz .Lcompare_bytes
1:
  STOPS movdqa, (%edi), (%esi), 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  addl $VECTOR, %edi
  addl $VECTOR, %esi
.endm

// EAX := the marks of the zeros of XMM\first and XMM\second, those of the first in the
// low half; ZF set where there is none. ECX is changed.
.macro STOP_MASKS_OF_TWO first, second
  pcmpeqb %xmm0, %xmm\first
  pcmpeqb %xmm0, %xmm\second
  pmovmskb %xmm\first, %eax
  pmovmskb %xmm\second, %ecx
  shll $16, %ecx
  orl %ecx, %eax
.endm

  WALK_SECTION(CompareInVectors16)
  .p2align 4
BEGIN_ROUTINE(cotter_CompareInVectors16)
  pushl %esi
  pushl %edi
  movl 12(%esp), %edi
  movl 16(%esp), %esi
  pxor %xmm0, %xmm0
  // The later of the two texts' places in their pages: where both texts' first 32 bytes
  // lie in their pages, they are compared in two unaligned vectors; where only the first
  // 16, in one.
  movl %edi, %eax
  andl $(PAGE - 1), %eax
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl %ecx, %eax
  cmovbl %ecx, %eax
  cmpl $(PAGE - 2 * VECTOR), %eax
  ja .Lcompare_head_near_page_end
  STOPS movdqu, (%edi), (%esi), 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  STOPS movdqu, VECTOR(%edi), VECTOR(%esi), 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jz .Lcompare_past_head
  // The texts part or end in their second 16 bytes: the way of most short texts, which
  // takes no jump.
  bsfl %eax, %eax
  addl $VECTOR, %eax
  RETURN_ORDER_AT_EAX

.Lcompare_past_head:
  // On to an aligned vector of the first text after its first 16 bytes, at most 32 bytes
  // on, and the second as far.
  leal (2 * VECTOR)(%edi), %eax
  andl $-VECTOR, %eax
  subl %edi, %eax
  addl %eax, %edi
  addl %eax, %esi
  jmp .Lcompare_vectors

.Lcompare_head_near_page_end:
  cmpl $(PAGE - VECTOR), %eax
  ja .Lcompare_head_bytes
  STOPS movdqu, (%edi), (%esi), 1, 2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcompare_stop
  // On to the first text's next aligned vector, and the second as far.
  movl %edi, %eax
  andl $-VECTOR, %eax
  addl $VECTOR, %eax
  subl %edi, %eax
  addl %eax, %edi
  addl %eax, %esi
  jmp .Lcompare_vectors


.Lcompare_head_bytes:
  // A byte at a time up to the first text's next aligned vector.
  movzbl (%edi), %eax
  movzbl (%esi), %ecx
  cmpl %ecx, %eax
  jne .Lcompare_order
  testl %eax, %eax
  jz .Lcompare_order
  incl %edi
  incl %esi
  testl $(VECTOR - 1), %edi
  jnz .Lcompare_head_bytes

.Lcompare_vectors:
  .rept 3
  testl $(ROUND - VECTOR), %edi
  jz .Lcompare_rounds
  COMPARE_ONE_VECTOR
  .endr

.Lcompare_rounds:
  .p2align 4
.Lcompare_round:
  movl %esi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - ROUND), %ecx
  ja .Lcompare_round_at_page_end
  // The stops of the four vectors in XMM2, XMM4, XMM6 and XMM7, and their least bytes
  // in XMM1.
  STOPS movdqa, (%edi), (%esi), 1, 2
  STOPS movdqa, VECTOR(%edi), VECTOR(%esi), 3, 4
  STOPS movdqa, (2*VECTOR)(%edi), (2*VECTOR)(%esi), 5, 6
  STOPS movdqa, (3*VECTOR)(%edi), (3*VECTOR)(%esi), 1, 7
  movdqa %xmm2, %xmm1
  pminub %xmm4, %xmm1
  movdqa %xmm6, %xmm3
  pminub %xmm7, %xmm3
  pminub %xmm3, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jnz .Lcompare_round_stop
  addl $ROUND, %edi
  addl $ROUND, %esi
  jmp .Lcompare_round

.Lcompare_round_at_page_end:
  .rept 4
  COMPARE_ONE_VECTOR
  .endr
  jmp .Lcompare_round

.Lcompare_round_stop:
  // The stops of the round's first two vectors, or else, with EDI and ESI moved to
  // them, of its last two.
  STOP_MASKS_OF_TWO 2, 4
  jnz .Lcompare_stop
  addl $(2 * VECTOR), %edi
  addl $(2 * VECTOR), %esi
  STOP_MASKS_OF_TWO 6, 7
.Lcompare_stop:
  bsfl %eax, %eax
  RETURN_ORDER_AT_EAX

.Lcompare_bytes:
  // The second text ends before its page does, and every byte before ESI is equal.
  movzbl (%edi), %eax
  movzbl (%esi), %ecx
  cmpl %ecx, %eax
  jne .Lcompare_order
  testl %eax, %eax
  jz .Lcompare_order
  incl %edi
  incl %esi
  jmp .Lcompare_bytes

.Lcompare_order:
  xorl %eax, %eax
  RETURN_ORDER_AT_EAX
END_SYMBOL(cotter_CompareInVectors16)

// ----- The head of a copy or a capitalisation --------------------------------------

// The text's first vector at EDI into XMM1 and its marks of zeros into XMM2 and EAX,
// unless it reaches into the next page (on to .L\walk\()_head_at_page_end) or holds the
// terminator (on to \ends, by default .L\walk\()_short_at_eax). XMM0 holds 0.
.macro READ_HEAD walk, ends
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - VECTOR), %ecx
  ja .L\walk\()_head_at_page_end
  movdqu (%edi), %xmm1
  movdqa %xmm1, %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  .ifb \ends
  jnz .L\walk\()_short_at_eax
  .else
  jnz \ends
  .endif
.endm

// The head of a text whose first vector reaches into the next page, its place in the
// page in ECX: where it holds no terminator there nor in the next aligned vector, its
// first vector is read into XMM1 and \whole goes on; else .L\walk\()_short follows, with
// the count of the text's bytes before its terminator in EAX.
.macro HEAD_AT_PAGE_END walk, whole
.L\walk\()_head_at_page_end:
  andl $(VECTOR - 1), %ecx
  movl %edi, %edx
  andl $-VECTOR, %edx
  movdqa (%edx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  shrl %cl, %eax              // the text's place in its aligned vector, as in the length
  testl %eax, %eax
  jnz .L\walk\()_short_at_eax
  // The text goes on into the next aligned vector, which may hold its terminator.
  movdqa VECTOR(%edx), %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz 1f
  movdqu (%edi), %xmm1
  \whole
1:
  bsfl %eax, %eax
  leal VECTOR(%edx,%eax), %eax
  subl %edi, %eax
  jmp .L\walk\()_short

.L\walk\()_short_at_eax:
  bsfl %eax, %eax
.L\walk\()_short:
.endm

// ----- Copy (source, target) ---------------------------------------------------------
// One pass over the source that finds the terminator as it copies: whole vectors that
// hold no terminator are stored as they are, and the last piece is the 16 bytes that end
// with the terminator, stored again over bytes already written with the same values. So
// exactly the text and its terminator are written. A text of at most two vectors, found
// so in its first two, is copied in two pieces of the largest size that fits.

// The first and the last \size bytes of the EAX bytes at EDI, read with \load into
// \first and \last, stored with \store from \first_part and \last_part at ESI.
.macro COPY_TWO_PIECES size, load, first, last, store, first_part, last_part
  \load (%edi), \first
  \load -\size(%edi,%eax), \last
  \store \first_part, (%esi)
  \store \last_part, -\size(%esi,%eax)
.endm

  WALK_SECTION(CopyInVectors16)
  .p2align 4
BEGIN_ROUTINE(cotter_CopyInVectors16)
  pushl %esi
  pushl %edi
  movl 12(%esp), %edi         // the source
  movl 16(%esp), %esi         // the target
  pxor %xmm0, %xmm0
  READ_HEAD copy
  movdqu %xmm1, (%esi)

.Lcopy_after_head:
  // EDX: the source's first aligned vector not wholly copied; ECX: the distance from a
  // byte of the source to its place in the target.
  movl %esi, %ecx
  subl %edi, %ecx
  movl %edi, %edx
  andl $-VECTOR, %edx
  addl $VECTOR, %edx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Lcopy_rounds
  movdqa (%edx), %xmm1
  movdqa %xmm1, %xmm2
  pcmpeqb %xmm0, %xmm2
  pmovmskb %xmm2, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  movdqu %xmm1, (%edx,%ecx)
  addl $VECTOR, %edx
  .endr

.Lcopy_rounds:
  .p2align 4
.Lcopy_round:
  movdqa (%edx), %xmm1
  movdqa VECTOR(%edx), %xmm2
  movdqa (2*VECTOR)(%edx), %xmm3
  movdqa (3*VECTOR)(%edx), %xmm4
  movdqa %xmm1, %xmm5
  pminub %xmm2, %xmm5
  movdqa %xmm3, %xmm6
  pminub %xmm4, %xmm6
  pminub %xmm5, %xmm6
  pcmpeqb %xmm0, %xmm6
  pmovmskb %xmm6, %eax
  testl %eax, %eax
  jnz .Lcopy_round_end
  movdqu %xmm1, (%edx,%ecx)
  movdqu %xmm2, VECTOR(%edx,%ecx)
  movdqu %xmm3, (2*VECTOR)(%edx,%ecx)
  movdqu %xmm4, (3*VECTOR)(%edx,%ecx)
  addl $ROUND, %edx
  jmp .Lcopy_round

.Lcopy_round_end:
  // The vectors of the round before the one with the terminator are stored whole.
  .irp vector, 1, 2, 3
  movdqa %xmm\vector, %xmm5
  pcmpeqb %xmm0, %xmm5
  pmovmskb %xmm5, %eax
  testl %eax, %eax
  jnz .Lcopy_end
  movdqu %xmm\vector, (%edx,%ecx)
  addl $VECTOR, %edx
  .endr
  pcmpeqb %xmm0, %xmm4
  pmovmskb %xmm4, %eax
.Lcopy_end:
  // The terminator is at EDX plus the place of EAX's first mark, and the text holds at
  // least 16 bytes before it.
  bsfl %eax, %eax
  leal 1(%edx,%eax), %eax
  movdqu -VECTOR(%eax), %xmm1
  movdqu %xmm1, -VECTOR(%eax,%ecx)
  jmp .Lcopy_return

  HEAD_AT_PAGE_END copy, "movdqu %xmm1, (%esi); jmp .Lcopy_after_head"
  // EAX + 1 bytes, 1 to 32: the first and the last piece of the largest size that fits.
  incl %eax
  cmpl $16, %eax
  jb 2f
  COPY_TWO_PIECES 16, movdqu, %xmm1, %xmm2, movdqu, %xmm1, %xmm2
  jmp .Lcopy_return
2:
  cmpl $8, %eax
  jb 3f
  COPY_TWO_PIECES 8, movq, %xmm1, %xmm2, movq, %xmm1, %xmm2
  jmp .Lcopy_return
3:
  cmpl $4, %eax
  jb 4f
  COPY_TWO_PIECES 4, movl, %ecx, %edx, movl, %ecx, %edx
  jmp .Lcopy_return
4:
  cmpl $2, %eax
  jb 5f
  COPY_TWO_PIECES 2, movzwl, %ecx, %edx, movw, %cx, %dx
  jmp .Lcopy_return
5:
  movb $0, (%esi)
.Lcopy_return:
  popl %edi
  popl %esi
  ret
END_SYMBOL(cotter_CopyInVectors16)

// ----- Trim (text, byte) -------------------------------------------------------------
// The length first, walked as the length routine walks it; then the text's last 16
// bytes, and the 16 before them, and so on, for the last byte that differs from the
// trimmed one; fewer than 16 a byte at a time. The one byte written is the terminator
// after it.

  WALK_SECTION(TrimInVectors16)
  .p2align 4
// The trim once the length is in EAX: most texts end in a byte that is kept, and then
// the terminator is written again at once, without a jump.
.macro TRIM_AFTER_LENGTH
  movl 4(%esp), %edx          // the text
  testl %eax, %eax
  jz .Ltrim_return
  movzbl 8(%esp), %ecx        // the trimmed byte
  cmpb %cl, -1(%edx,%eax)
  je .Ltrim_back
  movb $0, (%edx,%eax)
  ret
.endm

BEGIN_ROUTINE(cotter_TrimInVectors16)
  movl 4(%esp), %edx
  LENGTH_OF_TEXT TRIM_AFTER_LENGTH, 4(%esp)
.Ltrim_back:
  // ECX: the trimmed byte, then in every byte of XMM1.
  imull $0x01010101, %ecx, %ecx
  movd %ecx, %xmm1
  pshufd $0, %xmm1, %xmm1
1:
  cmpl $VECTOR, %eax
  jb 2f
  movdqu -VECTOR(%edx,%eax), %xmm2
  pcmpeqb %xmm1, %xmm2
  pmovmskb %xmm2, %ecx
  cmpl $ALL_MARKS, %ecx
  jne 4f
  subl $VECTOR, %eax
  jmp 1b
2:
  movd %xmm1, %ecx            // the trimmed byte in CL
6:
  testl %eax, %eax
  jz 5f
  cmpb %cl, -1(%edx,%eax)
  jne 5f
  decl %eax
  jmp 6b
4:
  // The last byte of the 16 that differs: the last bit of the marks of those that do.
  xorl $ALL_MARKS, %ecx
  bsrl %ecx, %ecx
  leal -(VECTOR - 1)(%eax,%ecx), %eax
5:
  movb $0, (%edx,%eax)
.Ltrim_return:
  ret
END_SYMBOL(cotter_TrimInVectors16)

// ----- Capitalise (text) -------------------------------------------------------------
// A byte b is a lower-case letter where b - 'a' (modulo 256) is at most 25; it is a
// letter or the terminator where min(b - 'a', b + 25 with saturation) is at most 25: the
// test of a vector. A round is tested more coarsely, with one addition of -'a' and one
// minimum a vector: b - 'a' is at most 159 for a letter, the terminator and every byte
// from 123 ('{') up, and at least 160 for the bytes 1 to 96, so that only a round with
// one of those is tested vector by vector. A piece is written only where it holds a
// letter, with capitals for its letters and every other byte as it was: only bytes of
// the text, and none where the text needs no change.
//
// Registers: EDI the text, EDX the aligned vectors of the walk, ESI the count of a short
// text's bytes, EBX the base of the constants (on ELF), XMM0 0, XMM5 -'a' past the head,
// XMM6 the scratch of the letter marks.

  CONSTANTS_SECTION
  .p2align 4
.Lletter_a:
  .fill VECTOR, 1, 0x61
.Ltwenty_five:
  .fill VECTOR, 1, 25
.Lcase_bit:
  .fill VECTOR, 1, 0x20
.Lless_letter_a:              // -'a', and 159
  .fill VECTOR, 1, 0x9F

// XMM\dst := 0xFF in each byte of XMM\src that is a lower-case letter (XMM6 is changed).
.macro LOWER_MARKS src, dst
  movdqa %xmm\src, %xmm6
  psubb CONSTANT(.Lletter_a), %xmm6
  movdqa %xmm6, %xmm\dst
  pminub CONSTANT(.Ltwenty_five), %xmm\dst
  pcmpeqb %xmm6, %xmm\dst
.endm

// Capitals for the piece of the text in XMM\piece, stored with \store at \address only
// where it holds a letter (XMM\scratch, XMM6 and EAX are changed).
.macro STORE_CAPITALS piece, scratch, store, address:vararg
  LOWER_MARKS \piece, \scratch
  pmovmskb %xmm\scratch, %eax
  testl %eax, %eax
  jz 1f
  pand CONSTANT(.Lcase_bit), %xmm\scratch
  pxor %xmm\scratch, %xmm\piece
  \store %xmm\piece, \address
1:
.endm

// The aligned vector \n of the four at EDX: capitals where it holds a letter; at the
// terminator, on to the end. It is tested as a round is, coarsely, with -'a' in XMM5, then
// for the terminator, and its piece for letters.
.macro CAPITALISE_VECTOR n
  movdqa (\n*VECTOR)(%edx), %xmm1
  movdqa %xmm1, %xmm3
  paddb %xmm5, %xmm3
  psubusb %xmm5, %xmm3
  pcmpeqb %xmm0, %xmm3
  pmovmskb %xmm3, %eax
  testl %eax, %eax
  jz 2f
  movdqa %xmm1, %xmm3
  pcmpeqb %xmm0, %xmm3
  pmovmskb %xmm3, %eax
  testl %eax, %eax
  jnz .Lcapitalise_end_\n
  STORE_CAPITALS 1, 3, movdqa, (\n*VECTOR)(%edx)
2:
.endm

// The \size bytes at EDI and the \size that end ESI bytes there, read with \move, both
// before either is written. ECX: the last piece.
.macro CAPITALISE_TWO_PIECES size, move
  leal -\size(%edi,%esi), %ecx
  \move (%edi), %xmm1
  \move (%ecx), %xmm2
  STORE_CAPITALS 1, 3, \move, (%edi)
  STORE_CAPITALS 2, 3, \move, (%ecx)
.endm

  WALK_SECTION(CapitaliseInVectors16)
  .p2align 4
BEGIN_ROUTINE(cotter_CapitaliseInVectors16)
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 16(%esp), %edi
  SET_CONSTANT_BASE
  pxor %xmm0, %xmm0
  READ_HEAD capitalise, .Lcapitalise_head_holds_end
.Lcapitalise_head:
  // The text's first 16 bytes, all of them its own, are in XMM1.
  STORE_CAPITALS 1, 2, movdqu, (%edi)
  // Where the 16 bytes after them lie in the page too and hold the terminator, the last
  // piece is the 16 bytes that end there: the way of most short texts, with no further
  // jump.
  movl %edi, %ecx
  andl $(PAGE - 1), %ecx
  cmpl $(PAGE - 2 * VECTOR), %ecx
  ja .Lcapitalise_past_head
  movdqu VECTOR(%edi), %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  testl %eax, %eax
  jz .Lcapitalise_past_head
  bsfl %eax, %eax
  leal (%edi,%eax), %edx
  movdqu (%edx), %xmm1
  STORE_CAPITALS 1, 2, movdqu, (%edx)
  popl %edi
  popl %esi
  popl %ebx
  ret

.Lcapitalise_past_head:
  movdqa CONSTANT(.Lless_letter_a), %xmm5
  // EDX: the first aligned vector not wholly looked at.
  movl %edi, %edx
  andl $-VECTOR, %edx
  addl $VECTOR, %edx
  .rept 3
  testl $(ROUND - VECTOR), %edx
  jz .Lcapitalise_rounds
  CAPITALISE_VECTOR 0
  addl $VECTOR, %edx
  .endr

.Lcapitalise_rounds:
  .p2align 4
.Lcapitalise_round:
  movdqa (%edx), %xmm1
  movdqa VECTOR(%edx), %xmm2
  movdqa (2*VECTOR)(%edx), %xmm3
  movdqa (3*VECTOR)(%edx), %xmm4
  paddb %xmm5, %xmm1
  paddb %xmm5, %xmm2
  paddb %xmm5, %xmm3
  paddb %xmm5, %xmm4
  pminub %xmm2, %xmm1
  pminub %xmm4, %xmm3
  pminub %xmm3, %xmm1
  psubusb %xmm5, %xmm1
  pcmpeqb %xmm0, %xmm1
  pmovmskb %xmm1, %eax
  addl $ROUND, %edx
  testl %eax, %eax
  jz .Lcapitalise_round

  // The round before EDX, vector by vector.
  subl $ROUND, %edx
  CAPITALISE_VECTOR 0
  CAPITALISE_VECTOR 1
  CAPITALISE_VECTOR 2
  CAPITALISE_VECTOR 3
  addl $ROUND, %edx
  jmp .Lcapitalise_round

  // The terminator is in vector n of the four at EDX, at the place of EAX's first mark,
  // and the text holds at least 16 bytes before it: the last piece is the 16 bytes that
  // end there.
  .irp n, 3, 2, 1
.Lcapitalise_end_\n:
  addl $(\n*VECTOR), %edx
  jmp .Lcapitalise_end_0
  .endr
.Lcapitalise_end_0:
  bsfl %eax, %eax
  leal -VECTOR(%edx,%eax), %edx
  movdqu (%edx), %xmm1
  STORE_CAPITALS 1, 2, movdqu, (%edx)
  popl %edi
  popl %esi
  popl %ebx
  ret

.Lcapitalise_head_holds_end:
  // The whole text and its terminator lie in its first vector, in XMM1, with the marks of
  // its zeros in EAX: where none of the text's bytes is a letter, nothing is written. ECX:
  // the marks of the bytes up to the first zero.
  leal -1(%eax), %ecx
  xorl %eax, %ecx
  LOWER_MARKS 1, 3
  pmovmskb %xmm3, %edx
  testl %ecx, %edx
  jnz .Lcapitalise_short_at_eax
  jmp .Lcapitalise_return

  HEAD_AT_PAGE_END capitalise, "jmp .Lcapitalise_head"
  // EAX bytes, fewer than two vectors: the first and the last piece of the largest size
  // that fits.
  movl %eax, %esi
  cmpl $16, %esi
  jb .Lcapitalise_below_16
  CAPITALISE_TWO_PIECES 16, movdqu
  jmp .Lcapitalise_return
.Lcapitalise_below_16:
  cmpl $8, %esi
  jb .Lcapitalise_below_8
  CAPITALISE_TWO_PIECES 8, movq
  jmp .Lcapitalise_return
.Lcapitalise_below_8:
  cmpl $4, %esi
  jb .Lcapitalise_below_4
  CAPITALISE_TWO_PIECES 4, movd
  jmp .Lcapitalise_return
.Lcapitalise_below_4:
  // At most three bytes, one at a time, from the last.
  testl %esi, %esi
  jz .Lcapitalise_return
1:
  movzbl -1(%edi,%esi), %ecx
  leal -0x61(%ecx), %edx      // less 'a'
  cmpl $25, %edx
  ja 3f
  xorl $0x20, %ecx
  movb %cl, -1(%edi,%esi)
3:
  decl %esi
  jnz 1b
.Lcapitalise_return:
  popl %edi
  popl %esi
  popl %ebx
  ret
END_SYMBOL(cotter_CapitaliseInVectors16)

END_OF_SOURCE
