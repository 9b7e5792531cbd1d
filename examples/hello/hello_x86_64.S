// hello: texts and numbers on the console, in GNU assembler for x86-64 (64-bit Linux).
// Its output is that of hello.c.
//
// A program on the library begins in EntryRoutine; when EntryRoutine returns, the
// program ends with exit code 0. A routine takes its first argument in RDI and its
// second in RSI (then RDX and RCX); a 32-bit number goes in the low half, EDI or ESI.
// It changes no register that is not its result, so RDI and RSI still hold the
// arguments after the call.
//
// A text is named by its distance from the instruction that uses it, [rip + name]:
// the program may then be loaded at any address.
//
// The C compiler runs this file (.S) through its preprocessor first, for the #include.
#include <cotter/cotter_gas.inc>

        .intel_syntax noprefix

        .text
EntryRoutine:
        lea     rdi, [rip + greeting]   // the address of the text, not the text
        call    PutText
        call    PutNewLine
        call    PutNewLine

// One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
        lea     rdi, [rip + inDecimal]
        call    PutText
        mov     edi, 42
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [rip + withSign]
        call    PutText
        mov     edi, 42
        call    PutSigned
        call    PutNewLine
        lea     rdi, [rip + inHexadecimal]
        call    PutText
        mov     edi, 42
        call    PutHex
        call    PutNewLine
        lea     rdi, [rip + inBinary]
        call    PutText
        mov     edi, 42
        call    PutBinary
        call    PutNewLine

// -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
// number are 2 to the 32nd less 42. The processor does not know which one a register
// holds; the routine that is called decides how to read it.
        lea     rdi, [rip + minusWithSign]
        call    PutText
        mov     edi, -42
        call    PutSigned
        call    PutNewLine
        lea     rdi, [rip + itsBits]
        call    PutText
        mov     edi, -42
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [rip + inHexadecimal]
        call    PutText
        mov     edi, -42
        call    PutHex
        call    PutNewLine
        lea     rdi, [rip + inBinary]
        call    PutText
        mov     edi, -42
        call    PutBinary
        call    PutNewLine

// A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
// sixteen binary ones. The value goes in EDI, the size in ESI.
        lea     rdi, [rip + aByte]
        call    PutText
        mov     edi, 0xA5
        mov     esi, 1
        call    PutHexSized
        lea     rdi, [rip + equals]
        call    PutText
        mov     edi, 0xA5
        call    PutBinarySized          // ESI still holds the size
        call    PutNewLine
        lea     rdi, [rip + aWord]
        call    PutText
        mov     edi, 0xBEEF
        mov     esi, 2
        call    PutHexSized
        lea     rdi, [rip + equals]
        call    PutText
        mov     edi, 0xBEEF
        call    PutBinarySized
        call    PutNewLine

// The ends of the ranges: all 32 bits set, and the sign bit alone and all but it.
        lea     rdi, [rip + largestUnsigned]
        call    PutText
        mov     edi, 0xFFFFFFFF
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [rip + signedFrom]
        call    PutText
        mov     edi, 0x80000000
        call    PutSigned
        lea     rdi, [rip + signedTo]
        call    PutText
        mov     edi, 0x7FFFFFFF
        call    PutSigned
        call    PutNewLine
        ret

// The texts, each ended by a 0 byte (.asciz), in read-only data.
        .section .rodata
greeting:        .asciz "Hello, world!"
inDecimal:       .asciz "42 in decimal:      "
withSign:        .asciz "   with a sign:     "
inHexadecimal:   .asciz "   in hexadecimal:  "
inBinary:        .asciz "   in binary:       "
minusWithSign:   .asciz "-42 with a sign:    "
itsBits:         .asciz "   its bits:        "
aByte:           .asciz "a byte:             "
aWord:           .asciz "a word:             "
equals:          .asciz " = "
largestUnsigned: .asciz "largest unsigned:   "
signedFrom:      .asciz "signed from "
signedTo:        .asciz " to "
