; processor-tour: the program's own registers, a block of its memory and one of its
; stack frames, as the processor holds them; in NASM for 32-bit x86. The same source
; builds for Linux (nasm -f elf32) and for Windows (nasm -f win32).
;
; Each listing is a page of its own, and a key goes on to the next one. The listings
; show addresses, which change from one run to the next and from one system to
; another, beside the values that the program put there, which never do.
;
; A routine of the library takes its arguments on the stack, pushed from the last to
; the first, removes them as it returns, and changes no register that is not its
; result: the values put in the registers on the first page are still there on the
; last one.
%include "cotter/cotter_nasm.inc"

EntryRoutine:
        push    ebp                     ; EntryRoutine keeps EBP, EBX, ESI and EDI
        mov     ebp, esp                ; for its caller
        push    ebx
        push    esi
        push    edi

; The registers: a value of its own in each of EAX to EDI, and the flags of a
; comparison. CMP subtracts EDX from ECX and keeps only the flags: ECX is below EDX
; (CF=1), the difference is not zero (ZF=0) and has its top bit set (SF=1).
        push    registersTitle
        call    PutText
        mov     eax, 0x11111111
        mov     ebx, 0x22222222
        mov     ecx, 0x33333333
        mov     edx, 0x44444444
        mov     esi, 0x55555555
        mov     edi, 0x66666666
        cmp     ecx, edx
        call    PrintRegisters          ; EIP: where the program goes on after the call
        call    NextPage

; A block of memory, byte by byte and as doublewords. x86 keeps the lowest byte of a
; number first: 12345678 is stored as 78 56 34 12.
        push    memoryTitle
        call    PutText
        push    1                       ; the size of a unit: a byte
        push    16                      ; the count of units
        push    block                   ; where the block starts
        call    PrintMemory
        push    4                       ; doublewords, 4 bytes each
        push    4
        push    block
        call    PrintMemory
        call    NextPage

; A stack frame: the one of SumAndDifference(30, 12), listed from inside it.
        push    frameTitle
        call    PutText
        push    12                      ; the second argument first
        push    30
        call    SumAndDifference
        call    NextPage

        push    endOfTour
        call    PutText
        call    PutNewLine
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret

; NextPage: waits for a key, then clears the screen for the next page.
NextPage:
        call    PauseForKey
        call    PutNewLine
        call    ClearScreen
        ret

; SumAndDifference(first, second): stores first + second and first - second in two
; local variables, and lists its own stack frame. From the top of the stack down:
;   [ebp + 12]  second, the parameter pushed first
;   [ebp + 8]   first
;   [ebp + 4]   the return address, which CALL pushed
;   [ebp]       the caller's EBP, pushed here
;   [ebp - 4]   the sum, a local variable
;   [ebp - 8]   the difference
;   [ebp - 12]  the caller's EBX, kept here while this routine uses EBX; ESP points
;               to it
; Like the library's routines, it removes its arguments as it returns (RET 8).
SumAndDifference:
        push    ebp
        mov     ebp, esp
        sub     esp, 8                  ; room for the two local variables
        push    ebx
        mov     ebx, [ebp + 8]
        add     ebx, [ebp + 12]
        mov     [ebp - 4], ebx
        mov     ebx, [ebp + 8]
        sub     ebx, [ebp + 12]
        mov     [ebp - 8], ebx
        push    frameName
        push    1                       ; one saved register
        push    2                       ; two local variables
        push    2                       ; two parameters
        call    PrintNamedStackFrame
        pop     ebx
        mov     esp, ebp
        pop     ebp
        ret     8

section .data
; 13, 10 ends a line as PutNewLine does: CR LF. Each text ends with a 0 byte.
registersTitle: db "The registers, after CMP ECX, EDX:", 13, 10, 0
memoryTitle:    db "16 bytes of memory, as bytes and as doublewords:", 13, 10, 0
frameTitle:     db "The stack frame of SumAndDifference(30, 12):", 13, 10, 13, 10, 0
frameName:      db "SumAndDifference", 0
endOfTour:      db "End of the tour: the addresses change from run to run, the values do not.", 0

; The block: three doublewords (42 and -1 among them) and four characters.
block:
        dd      0x12345678, 42, -1
        db      "Tour"
