; guess: a number-guessing game, in NASM for 32-bit x86. The same source builds for
; Linux (nasm -f elf32) and for Windows (nasm -f win32); it plays as guess.c does.
;
; The program thinks of a number from 1 to 100 and answers each guess with "too low"
; or "too high" until it is found. It shows how to
;   - draw random numbers: the library's sequence is the same in every run until
;     SeedFromClock restarts it from the clock;
;   - read numbers: GetSigned reads a line and writes its own message on bad input;
;     it sets the carry flag when it gives no number, so that JC can follow the call;
;   - stop at the end of the input, which IsEndOfInput tells.
;
; Started as "guess 7" it plays game 7: the number after 7 draws of the unseeded
; sequence, the same number on every system, so that a game can be replayed and
; checked. With no number it plays a game of the clock's.
;
; A routine of the library takes its arguments on the stack, pushed from the last to
; the first, removes them as it returns, and changes no register that is not its
; result.
%include "cotter/cotter_nasm.inc"

Smallest equ 1
Largest equ 100
MostGames equ 9999
TailSize equ 16

EntryRoutine:
        push    ebx                     ; EntryRoutine keeps EBX and ESI for its caller
        push    esi
        call    ChooseNumber
        mov     ebx, eax                ; EBX: the number to find
        xor     esi, esi                ; ESI: the guesses counted so far
        push    thinking
        call    PutText
        call    PutNewLine

.ask:
        push    yourGuess
        call    PutText
        call    GetSigned               ; EAX: the guess, CF: no number
        jnc     .check
        ; No number: either the input has ended, or GetSigned has already said what was
        ; wrong with the line.
        call    IsEndOfInput            ; ZF clear: it has ended
        jnz     .ended
        jmp     .ask

.check:
        cmp     eax, Smallest           ; JL and JG compare signed numbers
        jl      .outOfRange
        cmp     eax, Largest
        jg      .outOfRange
        inc     esi
        cmp     eax, ebx
        je      .found
        jl      .tooLow
        push    tooHigh
        call    PutText
        call    PutNewLine
        jmp     .ask
.tooLow:
        push    tooLow
        call    PutText
        call    PutNewLine
        jmp     .ask
.outOfRange:
        push    fromTo
        call    PutText
        call    PutNewLine
        jmp     .ask

.found:
        push    right
        call    PutText
        push    esi
        call    PutUnsigned
        jmp     .done
.ended:
        call    PutNewLine
        push    noMore
        call    PutText
        push    ebx
        call    PutUnsigned
.done:
        push    fullStop
        call    PutText
        call    PutNewLine
        pop     esi
        pop     ebx
        ret

; ChooseNumber: EAX = the number to find, of the game that the command line names or
; of the clock. Changes ECX and EDX too.
ChooseNumber:
        push    TailSize
        push    tail
        call    GetArgumentTail         ; ZF clear: no tail; CF: the tail was cut
        jnz     .fromClock
        jc      .badGame

        ; The game number: a run of digits alone, after the blanks before it.
        mov     edx, tail
.skipBlank:
        cmp     byte [edx], ' '
        jne     .countDigits
        inc     edx
        jmp     .skipBlank
.countDigits:
        xor     ecx, ecx                ; ECX: the digits counted
.nextDigit:
        movzx   eax, byte [edx + ecx]   ; one byte, widened to the 32 bits of a push
        push    eax
        call    IsDecimalDigit          ; ZF clear: a digit
        jz      .digitsCounted
        inc     ecx
        jmp     .nextDigit
.digitsCounted:
        ; ParseUnsigned would read "seven" as 0 and "7x" as 7: only digits are a number.
        test    ecx, ecx
        jz      .badGame
        cmp     byte [edx + ecx], 0
        jne     .badGame
        push    ecx
        push    edx
        call    ParseUnsigned           ; EAX: the value, CF: too large
        jc      .badGame
        cmp     eax, MostGames
        ja      .badGame                ; JA compares unsigned numbers

        ; Game n: n draws thrown away, then the draw of the number.
        mov     ecx, eax
.throwAway:
        jecxz   .draw
        call    NextRandom
        dec     ecx
        jmp     .throwAway

.fromClock:
        call    SeedFromClock
.draw:
        push    Largest - Smallest + 1
        call    RandomBelow             ; EAX: 0 to 99
        add     eax, Smallest
        ret

.badGame:
        push    badGame
        call    PutText
        call    PutNewLine
        push    2
        call    ExitProgram             ; ends the program with exit code 2

section .data
thinking:   db "I am thinking of a number from 1 to 100.", 0
yourGuess:  db "Your guess? ", 0
tooHigh:    db "Too high.", 0
tooLow:     db "Too low.", 0
fromTo:     db "From 1 to 100, please.", 0
right:      db "Right! You found it with guess ", 0
noMore:     db "No more guesses: it was ", 0
fullStop:   db ".", 0
badGame:    db "Give a game number from 0 to 9999, or none.", 0

; Room for the command-line tail, reserved when the program starts (resb) and filled
; by GetArgumentTail.
section .bss
tail:       resb TailSize
