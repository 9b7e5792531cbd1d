// The application manifest of a program of one's own (requested execution level
// asInvoker), as resource 1 of type 24 (RT_MANIFEST), language 0409: the resource
// directory that a resource compiler writes, so that the archive brings the manifest
// with ProgramStart, which refers to it, and no other tool is needed. The linker merges
// it with the program's own resources.

// A directory table with one entry, named by number: its number and its target, an
// offset from the start of the resources (the top bit set: another directory table).
.macro directory number, target
        .long 0, 0                      // characteristics, time stamp
        .short 0, 0, 0, 1               // version; no named entries, one numbered
        .long \number, \target
.endm

        .section .rsrc, "dr"
        .globl cotter_ProgramManifest
cotter_ProgramManifest:
types:
        directory 24, 0x80000000+(names-types)
names:
        directory 1, 0x80000000+(languages-types)
languages:
        directory 0x0409, leaf-types
leaf:
        .rva manifest                   // where the data is, as an address in the image
        .long manifest_end - manifest   // its size
        .long 0, 0                      // code page, reserved
manifest:
        .incbin MANIFEST_FILE
manifest_end:
