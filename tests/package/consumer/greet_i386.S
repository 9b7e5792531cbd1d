// Writes a greeting and a number, and returns: the process ends with code 0. One
// source for 32-bit Linux and 32-bit Windows.
        .intel_syntax noprefix
        .text
        .globl EntryRoutine
EntryRoutine:
        push    offset greeting
        call    cotter_PutText
        add     esp, 4
        push    -42
        call    cotter_PutSigned
        add     esp, 4
        call    cotter_PutNewLine
        ret

        .data
greeting:
        .asciz  "greet: "
#if defined(__ELF__)
        .section .note.GNU-stack, "", @progbits
#endif
