// processor-tour: the program's own registers, a block of its memory and one of its
// stack frames, as the processor holds them; in GNU assembler for x86-64 (64-bit
// Linux). The listings show the 64-bit registers, RAX to RSP, and 8-byte stack slots.
//
// Each listing is a page of its own, and a key goes on to the next one. The listings
// show addresses, which change from one run to the next, beside the values that the
// program put there, which never do.
//
// A routine of the library takes its first arguments in RDI, RSI, RDX and RCX, and
// changes no register that is not its result: the value put in RBX on the first page is
// still there on the last one. A name in [rip + name] is found by its distance from the
// instruction, so that the program may be loaded at any address.
#include <cotter/cotter_gas.inc>

        .intel_syntax noprefix

        .text
EntryRoutine:
        push    rbp                     // EntryRoutine keeps RBP and RBX for its caller
        mov     rbp, rsp
        push    rbx

// The registers: a value of its own in each of RAX to RDI, and the flags of a
// comparison. CMP subtracts RDX from RCX and keeps only the flags: RCX is below RDX
// (CF=1), the difference is not zero (ZF=0) and has its top bit set (SF=1).
        lea     rdi, [rip + registersTitle]
        call    PutText
        mov     rax, 0x1111111111111111
        mov     rbx, 0x2222222222222222
        mov     rcx, 0x3333333333333333
        mov     rdx, 0x4444444444444444
        mov     rsi, 0x5555555555555555
        mov     rdi, 0x6666666666666666
        cmp     rcx, rdx
        call    PrintRegisters          // RIP: where the program goes on after the call

// One register as one number: SUB works out what CMP did and keeps it, in RCX. PutHex64
// writes all 64 bits of a register as 16 hexadecimal digits, PutSigned64 the same bits
// as a signed number; each takes the value in RDI.
        sub     rcx, rdx                // RCX = RCX - RDX, negative: SF was set
        lea     rdi, [rip + differenceTitle]
        call    PutText
        mov     rdi, rcx
        call    PutHex64
        lea     rdi, [rip + equals]
        call    PutText
        mov     rdi, rcx
        call    PutSigned64
        call    PutNewLine
        call    NextPage

// A block of memory, byte by byte and as doublewords. x86 keeps the lowest byte of a
// number first: 12345678 is stored as 78 56 34 12.
        lea     rdi, [rip + memoryTitle]
        call    PutText
        lea     rdi, [rip + block]      // where the block starts
        mov     esi, 16                 // the count of units
        mov     edx, 1                  // the size of a unit: a byte
        call    PrintMemory
        mov     esi, 4                  // RDI still holds the block; doublewords,
                                        // 4 bytes each
        mov     edx, 4
        call    PrintMemory
        call    NextPage

// A stack frame: the one of SumAndDifference(30, 12), listed from inside it.
        lea     rdi, [rip + frameTitle]
        call    PutText
        mov     edi, 30
        mov     esi, 12
        call    SumAndDifference
        call    NextPage

        lea     rdi, [rip + endOfTour]
        call    PutText
        call    PutNewLine
        pop     rbx
        pop     rbp
        ret

// NextPage: waits for a key, then clears the screen for the next page.
NextPage:
        call    PauseForKey
        call    PutNewLine
        call    ClearScreen
        ret

// SumAndDifference(first in EDI, second in ESI): stores first + second and first -
// second in two local variables, and lists its own stack frame. Its arguments came in
// registers, so the frame has no parameters. From the top of the stack down:
//   [rbp + 8]   the return address, which CALL pushed
//   [rbp]       the caller's RBP, pushed here
//   [rbp - 8]   the sum, a local variable
//   [rbp - 16]  the difference
//   [rbp - 24]  the caller's RBX, kept here while this routine uses RBX; RSP points
//               to it
// The listing names the slots by their distance from the frame pointer as "ebp".
SumAndDifference:
        push    rbp
        mov     rbp, rsp
        sub     rsp, 16                 // room for the two local variables
        push    rbx
        mov     ebx, edi                // EBX: a 32-bit result clears the top of RBX
        add     ebx, esi
        mov     [rbp - 8], rbx
        mov     ebx, edi
        sub     ebx, esi
        mov     [rbp - 16], rbx
        mov     edi, 0                  // no parameters on the stack
        mov     esi, 2                  // two local variables
        mov     edx, 1                  // one saved register
        lea     rcx, [rip + frameName]
        call    PrintNamedStackFrame
        pop     rbx
        mov     rsp, rbp
        pop     rbp
        ret

        .section .rodata
// "\r\n" ends a line as PutNewLine does: CR LF.
registersTitle: .asciz "The registers, after CMP RCX, RDX:\r\n"
differenceTitle: .asciz "RCX - RDX, as SUB keeps it: "
equals:         .asciz " = "
memoryTitle:    .asciz "16 bytes of memory, as bytes and as doublewords:\r\n"
frameTitle:     .asciz "The stack frame of SumAndDifference(30, 12):\r\n\r\n"
frameName:      .asciz "SumAndDifference"
endOfTour:      .asciz "End of the tour: the addresses change from run to run, the values do not."

// The block: three doublewords (42 and -1 among them) and four characters.
block:
        .long   0x12345678, 42, -1
        .ascii  "Tour"
