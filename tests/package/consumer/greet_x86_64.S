// Writes a greeting and a number, and returns: the process ends with code 0.
        .intel_syntax noprefix
        .text
        .globl EntryRoutine
EntryRoutine:
        sub     rsp, 8
        lea     rdi, [rip + greeting]
        call    cotter_PutText
        mov     edi, -42
        call    cotter_PutSigned
        call    cotter_PutNewLine
        add     rsp, 8
        ret

        .section .rodata
greeting:
        .asciz  "greet: "
        .section .note.GNU-stack, "", @progbits
