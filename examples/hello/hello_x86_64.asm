; hello: texts and numbers on the console, in NASM for x86-64 (64-bit Linux, nasm -f
; elf64). Its output is that of hello.c.
;
; A program on the library begins in EntryRoutine; when EntryRoutine returns, the
; program ends with exit code 0. A routine takes its first argument in RDI and its
; second in RSI (then RDX and RCX); a 32-bit number goes in the low half, EDI or ESI.
; It changes no register that is not its result, so RDI and RSI still hold the
; arguments after the call.
;
; The include file sets "default rel": a text named in brackets, [greeting], is found
; by its distance from the instruction, and the program may be loaded at any address.
; It names every routine and leaves the source in section .text.
%include "cotter/cotter_nasm.inc"

EntryRoutine:
        lea     rdi, [greeting]         ; the address of the text, not the text
        call    PutText
        call    PutNewLine
        call    PutNewLine

; One number, four ways. PutSigned always writes a sign; PutUnsigned never does.
        lea     rdi, [inDecimal]
        call    PutText
        mov     edi, 42
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [withSign]
        call    PutText
        mov     edi, 42
        call    PutSigned
        call    PutNewLine
        lea     rdi, [inHexadecimal]
        call    PutText
        mov     edi, 42
        call    PutHex
        call    PutNewLine
        lea     rdi, [inBinary]
        call    PutText
        mov     edi, 42
        call    PutBinary
        call    PutNewLine

; -42 is kept in 32 bits as two's complement: the same bits read as an unsigned
; number are 2 to the 32nd less 42. The processor does not know which one a register
; holds; the routine that is called decides how to read it.
        lea     rdi, [minusWithSign]
        call    PutText
        mov     edi, -42
        call    PutSigned
        call    PutNewLine
        lea     rdi, [itsBits]
        call    PutText
        mov     edi, -42
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [inHexadecimal]
        call    PutText
        mov     edi, -42
        call    PutHex
        call    PutNewLine
        lea     rdi, [inBinary]
        call    PutText
        mov     edi, -42
        call    PutBinary
        call    PutNewLine

; A byte (size 1) and a word (size 2): two and four hexadecimal digits, eight and
; sixteen binary ones. The value goes in EDI, the size in ESI.
        lea     rdi, [aByte]
        call    PutText
        mov     edi, 0xA5
        mov     esi, 1
        call    PutHexSized
        lea     rdi, [equals]
        call    PutText
        mov     edi, 0xA5
        call    PutBinarySized          ; ESI still holds the size
        call    PutNewLine
        lea     rdi, [aWord]
        call    PutText
        mov     edi, 0xBEEF
        mov     esi, 2
        call    PutHexSized
        lea     rdi, [equals]
        call    PutText
        mov     edi, 0xBEEF
        call    PutBinarySized
        call    PutNewLine

; The ends of the ranges: all 32 bits set, and the sign bit alone and all but it.
        lea     rdi, [largestUnsigned]
        call    PutText
        mov     edi, 0xFFFFFFFF
        call    PutUnsigned
        call    PutNewLine
        lea     rdi, [signedFrom]
        call    PutText
        mov     edi, 0x80000000
        call    PutSigned
        lea     rdi, [signedTo]
        call    PutText
        mov     edi, 0x7FFFFFFF
        call    PutSigned
        call    PutNewLine
        ret

; The texts, each ended by a 0 byte (db ..., 0), in read-only data.
section .rodata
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
