// The symbols that the compiler gives names of C linkage, for the asm labels of the
// layer's definitions of what the C runtime's start-up and the compiler refer to: with
// the processor's prefix, an underscore on 32-bit x86 and none on x86-64.
#pragma once

#define COTTER_SPELLED_(text) #text
#define COTTER_SPELLED(text) COTTER_SPELLED_(text)
#define C_SYMBOL(name) COTTER_SPELLED(__USER_LABEL_PREFIX__) name
