# Flags shared by every target, and the stricter ones of the code that ships.

# Warnings are errors in the project's own build; a project that takes the library in
# sees its warnings, but its build does not stop on them, whatever its compiler.
# NASM takes none of these: they are for the C, C++ and GNU as compilers alone.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX,ASM>:-Wall;-Wextra;-Wpedantic>")
if(PROJECT_IS_TOP_LEVEL)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX,ASM>:-Werror>")
  # NASM's warnings are its own: those it gives by default, as errors.
  add_compile_options($<$<COMPILE_LANGUAGE:ASM_NASM>:-Werror>)
endif()
# Assembly sources are no ISO C, yet their preprocessor would hold them to C90, which
# has no empty macro argument; and the symbol prefix of C names is empty on ELF.
add_compile_options($<$<COMPILE_LANGUAGE:ASM>:-Wno-pedantic>)

# The library and the platform layers: no exceptions, no RTTI, no unwind tables,
# one section per routine so that a program keeps only what it calls.
add_library(cotter_product_flags INTERFACE)
target_compile_options(cotter_product_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  -ffunction-sections -fdata-sections)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The Windows program runs with no C runtime: nothing may expect one.
  target_compile_options(cotter_product_flags INTERFACE -fno-stack-protector -ffreestanding)
endif()

# Is this a 64-bit build? The listings show full-width values there.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(COTTER_IS_64_BIT ON)
else()
  set(COTTER_IS_64_BIT OFF)
endif()

# On 32-bit Linux, 64-bit file offsets and times: files past 2 GiB, and a clock that
# goes on past 2038.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
  # A project that makes 32-bit code by its C and C++ flags alone (-m32, no toolchain
  # file) gives its assembler none: the library's i386 sources get the flag here.
  if(NOT COTTER_IS_64_BIT AND NOT CMAKE_ASM_FLAGS MATCHES "-m32")
    add_compile_options($<$<COMPILE_LANGUAGE:ASM>:-m32>)
  endif()
endif()

# Does this build run under the sanitizers? Their run-time cannot be linked statically.
if(CMAKE_EXE_LINKER_FLAGS MATCHES "-fsanitize")
  set(COTTER_HAS_SANITIZERS ON)
else()
  set(COTTER_HAS_SANITIZERS OFF)
endif()
