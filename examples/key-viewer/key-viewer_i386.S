// key-viewer: the character and the scan code of every key pressed, until Escape; in
// GNU assembler for 32-bit x86. The same source builds for Linux and for Windows; it
// shows what key-viewer.cpp shows.
//
// GetKeyChar waits for a key and gives two codes: in AL the character that the key
// types (0 for keys that type none, such as the arrows and F1 to F12) and in AH its
// scan code, the number of the key on the keyboard. The include file names the scan
// codes of the keys that are told by it alone (ScanUp, ScanF1 ...).
//
// Escape ends the program. A console may give it with character 0x1B or with none, so
// its scan code is what tells it. When standard input is a file or a pipe, each byte
// is a key with scan code 0, and the end of the input ends the program too.
//
// A routine of the library takes its arguments on the stack, pushed from the last to
// the first, removes them as it returns, and changes no register that is not its
// result. Labels that begin with .L are the file's own: they name no symbol.
#include <cotter/cotter_gas.inc>

        .intel_syntax noprefix

        .text
EntryRoutine:
        push    ebx                     // EntryRoutine keeps EBX for its caller
        push    offset intro
        call    PutText
        call    PutNewLine
.LnextKey:
        call    GetKeyChar
        mov     ebx, eax                // BL: the character, BH: the scan code
        call    IsEndOfInput            // changes EAX; ZF clear: the input has ended
        jnz     .LinputEnded
        cmp     bh, ScanEscape
        je      .Lescape
        cmp     bl, 0x1B
        je      .Lescape
        call    ShowKey
        jmp     .LnextKey
.LinputEnded:
        push    offset inputEnded
        call    PutText
        jmp     .Lgoodbye
.Lescape:
        push    offset escapePressed
        call    PutText
.Lgoodbye:
        call    PutNewLine
        pop     ebx
        ret

// ShowKey: one line for the key in BL (character) and BH (scan code): the character in
// hexadecimal, and as itself when it is printable; the scan code in hexadecimal, and
// the key's name when the table has it. Changes EAX and ECX.
ShowKey:
        push    offset characterLabel
        call    PutText
        movzx   eax, bl                 // the byte, widened to the 32 bits of a push
        push    1                       // size 1: two hexadecimal digits
        push    eax
        call    PutHexSized
        cmp     bl, ' '                 // printable: ' ' to '~'
        jb      .LnotPrintable
        cmp     bl, '~'
        ja      .LnotPrintable
        push    offset openQuote
        call    PutText
        push    eax
        call    PutChar
        push    offset closeQuote
        call    PutText
        jmp     .LscanCode
.LnotPrintable:
        push    offset noCharacter
        call    PutText
.LscanCode:
        push    offset scanCodeLabel
        call    PutText
        movzx   eax, bh
        push    1
        push    eax
        call    PutHexSized

        // The table: each entry a scan code and the address of its name, 4 bytes each.
        mov     ecx, offset keyNames
.LnextName:
        cmp     dword ptr [ecx], 0      // the entry that ends the table
        je      .LlineDone
        cmp     [ecx], eax
        je      .LnameFound
        add     ecx, 8
        jmp     .LnextName
.LnameFound:
        push    offset twoBlanks
        call    PutText
        push    dword ptr [ecx + 4]     // the address that the entry holds
        call    PutText
.LlineDone:
        call    PutNewLine
        ret

        .data
intro:          .asciz "Press keys to see their codes; Escape ends."
inputEnded:     .asciz "The input has ended."
escapePressed:  .asciz "Escape: goodbye."
characterLabel: .asciz "character "
openQuote:      .asciz " '"
closeQuote:     .asciz "'  "
noCharacter:    .asciz "      "
scanCodeLabel:  .asciz "scan code "
twoBlanks:      .asciz "  "

        .balign 4
keyNames:
        .long   ScanBackspace, nameBackspace
        .long   ScanTab, nameTab
        .long   ScanEnter, nameEnter
        .long   ScanF1, nameF1
        .long   ScanF2, nameF2
        .long   ScanF3, nameF3
        .long   ScanF4, nameF4
        .long   ScanF5, nameF5
        .long   ScanF6, nameF6
        .long   ScanF7, nameF7
        .long   ScanF8, nameF8
        .long   ScanF9, nameF9
        .long   ScanF10, nameF10
        .long   ScanF11, nameF11
        .long   ScanF12, nameF12
        .long   ScanHome, nameHome
        .long   ScanUp, nameUp
        .long   ScanPageUp, namePageUp
        .long   ScanLeft, nameLeft
        .long   ScanRight, nameRight
        .long   ScanEnd, nameEnd
        .long   ScanDown, nameDown
        .long   ScanPageDown, namePageDown
        .long   ScanInsert, nameInsert
        .long   ScanDelete, nameDelete
        .long   0, 0

nameBackspace:  .asciz "Backspace"
nameTab:        .asciz "Tab"
nameEnter:      .asciz "Enter"
nameF1:         .asciz "F1"
nameF2:         .asciz "F2"
nameF3:         .asciz "F3"
nameF4:         .asciz "F4"
nameF5:         .asciz "F5"
nameF6:         .asciz "F6"
nameF7:         .asciz "F7"
nameF8:         .asciz "F8"
nameF9:         .asciz "F9"
nameF10:        .asciz "F10"
nameF11:        .asciz "F11"
nameF12:        .asciz "F12"
nameHome:       .asciz "Home"
nameUp:         .asciz "Up"
namePageUp:     .asciz "Page Up"
nameLeft:       .asciz "Left"
nameRight:      .asciz "Right"
nameEnd:        .asciz "End"
nameDown:       .asciz "Down"
namePageDown:   .asciz "Page Down"
nameInsert:     .asciz "Insert"
nameDelete:     .asciz "Delete"
