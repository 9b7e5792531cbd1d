// Writes a greeting and a number, and returns: the process ends with code 0. One
// source for 64-bit Linux and 64-bit Windows: the routines under their plain names take
// their arguments in the same registers on both.
#include <cotter/cotter_gas.inc>
        .intel_syntax noprefix
        .text
EntryRoutine:
        lea     rdi, [rip + greeting]
        call    PutText
        mov     edi, -42
        call    PutSigned
        call    PutNewLine
        ret

        .data
greeting:
        .asciz  "greet: "
