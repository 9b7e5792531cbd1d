// hello: texts and numbers on the console, in GNU assembler for 32-bit x86. The same
// source builds for Linux and for Windows; its output is that of hello.c.
//
// A program on the library begins in EntryRoutine; when EntryRoutine returns, the
// program ends with exit code 0. A routine takes its arguments on the stack, pushed
// from the last to the first, and removes them itself as it returns: after the call,
// ESP is where it was before the pushes. It changes no register that is not its result,
// so a program keeps its values in any register across the calls.
//
// The C compiler runs this file (.S) through its preprocessor first, for the #include.
#include <cotter/cotter_gas.inc>

        .intel_syntax noprefix

        .text
EntryRoutine:
        push    offset greeting         // the address of the text, not the text
        call    PutText
        call    PutNewLine
        call    PutNewLine

// One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
        push    offset inDecimal
        call    PutText
        push    42
        call    PutUnsigned
        call    PutNewLine
        push    offset withSign
        call    PutText
        push    42
        call    PutSigned
        call    PutNewLine
        push    offset inHexadecimal
        call    PutText
        push    42
        call    PutHex
        call    PutNewLine
        push    offset inBinary
        call    PutText
        push    42
        call    PutBinary
        call    PutNewLine

// -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
// number are 2 to the 32nd less 42. The processor does not know which one a register
// holds; the routine that is called decides how to read it.
        mov     eax, -42
        push    offset minusWithSign
        call    PutText
        push    eax
        call    PutSigned
        call    PutNewLine
        push    offset itsBits
        call    PutText
        push    eax
        call    PutUnsigned
        call    PutNewLine
        push    offset inHexadecimal
        call    PutText
        push    eax
        call    PutHex
        call    PutNewLine
        push    offset inBinary
        call    PutText
        push    eax
        call    PutBinary
        call    PutNewLine

// A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
// sixteen binary ones. Two arguments: the last one, the size, is pushed first.
        push    offset aByte
        call    PutText
        push    1
        push    0xA5
        call    PutHexSized
        push    offset equals
        call    PutText
        push    1
        push    0xA5
        call    PutBinarySized
        call    PutNewLine
        push    offset aWord
        call    PutText
        push    2
        push    0xBEEF
        call    PutHexSized
        push    offset equals
        call    PutText
        push    2
        push    0xBEEF
        call    PutBinarySized
        call    PutNewLine

// The ends of the ranges: all 32 bits set, and the sign bit alone and all but it.
        push    offset largestUnsigned
        call    PutText
        push    0xFFFFFFFF
        call    PutUnsigned
        call    PutNewLine
        push    offset signedFrom
        call    PutText
        push    0x80000000
        call    PutSigned
        push    offset signedTo
        call    PutText
        push    0x7FFFFFFF
        call    PutSigned
        call    PutNewLine
        ret

// The texts, each ended by a 0 byte (.asciz).
        .data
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
