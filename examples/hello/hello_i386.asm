; hello: texts and numbers on the console, in NASM for 32-bit x86. The same source
; builds for Linux (nasm -f elf32) and for Windows (nasm -f win32); its output is that
; of hello.c.
;
; A program on the library begins in EntryRoutine; when EntryRoutine returns, the
; program ends with exit code 0. A routine takes its arguments on the stack, pushed
; from the last to the first, and removes them itself as it returns: after the call,
; ESP is where it was before the pushes. It changes no register that is not its result,
; so a program keeps its values in any register across the calls.
;
; The include file names every routine and leaves the source in section .text.
%include "cotter/cotter_nasm.inc"

EntryRoutine:
        push    greeting                ; the address of the text, not the text
        call    PutText
        call    PutNewLine
        call    PutNewLine

; One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
        push    inDecimal
        call    PutText
        push    42
        call    PutUnsigned
        call    PutNewLine
        push    withSign
        call    PutText
        push    42
        call    PutSigned
        call    PutNewLine
        push    inHexadecimal
        call    PutText
        push    42
        call    PutHex
        call    PutNewLine
        push    inBinary
        call    PutText
        push    42
        call    PutBinary
        call    PutNewLine

; -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
; number are 2 to the 32nd less 42. The processor does not know which one a register
; holds; the routine that is called decides how to read it.
        mov     eax, -42
        push    minusWithSign
        call    PutText
        push    eax
        call    PutSigned
        call    PutNewLine
        push    itsBits
        call    PutText
        push    eax
        call    PutUnsigned
        call    PutNewLine
        push    inHexadecimal
        call    PutText
        push    eax
        call    PutHex
        call    PutNewLine
        push    inBinary
        call    PutText
        push    eax
        call    PutBinary
        call    PutNewLine

; A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
; sixteen binary ones. Two arguments: the last one, the size, is pushed first.
        push    aByte
        call    PutText
        push    1
        push    0xA5
        call    PutHexSized
        push    equals
        call    PutText
        push    1
        push    0xA5
        call    PutBinarySized
        call    PutNewLine
        push    aWord
        call    PutText
        push    2
        push    0xBEEF
        call    PutHexSized
        push    equals
        call    PutText
        push    2
        push    0xBEEF
        call    PutBinarySized
        call    PutNewLine

; The ends of the ranges: all 32 bits set, and the sign bit alone and all but it.
        push    largestUnsigned
        call    PutText
        push    0xFFFFFFFF
        call    PutUnsigned
        call    PutNewLine
        push    signedFrom
        call    PutText
        push    0x80000000
        call    PutSigned
        push    signedTo
        call    PutText
        push    0x7FFFFFFF
        call    PutSigned
        call    PutNewLine
        ret

; The texts, each ended by a 0 byte (db ..., 0).
section .data
greeting:        db "Hello, world!", 0
inDecimal:       db "42 in decimal:      ", 0
withSign:        db "   with a sign:     ", 0
inHexadecimal:   db "   in hexadecimal:  ", 0
inBinary:        db "   in binary:       ", 0
minusWithSign:   db "-42 with a sign:    ", 0
itsBits:         db "   its bits:        ", 0
aByte:           db "a byte:             ", 0
aWord:           db "a word:             ", 0
equals:          db " = ", 0
largestUnsigned: db "largest unsigned:   ", 0
signedFrom:      db "signed from ", 0
signedTo:        db " to ", 0
