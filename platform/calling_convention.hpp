// Calling conventions that routines of the library need where the processor offers
// more than one.
#pragma once

// The routine removes its stack arguments as it returns, so that the caller's stack
// pointer after the call is the value it had before it stored them (stdcall on 32-bit
// x86). On x86-64 the arguments travel in registers, the caller's stack pointer is the
// same before and after every call, and the attribute does not exist.
#if defined(__i386__)
#define PLATFORM_CALLEE_POPS_ARGUMENTS __attribute__((stdcall))
#else
#define PLATFORM_CALLEE_POPS_ARGUMENTS
#endif
