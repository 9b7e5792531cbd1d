# The kit of this build for learners without CMake: one zip file, cotter-<version>-
# <build>.zip, holding what `cmake --install` installs, the examples with their expected
# outputs, a makefile that builds them with the build's own tools, and a read-me.
#
#   cmake --build <build folder> --target kit     makes <build folder>/kits/<kit>.zip
#   scripts/make-kits                             makes the kits of all four builds
math(EXPR kit_bits "${CMAKE_SIZEOF_VOID_P} * 8")
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(kit_build ${cotter_build_name})
  set(kit_built_for "${kit_bits}-bit Windows")
  if(COTTER_IS_64_BIT)
    set(kit_processor x86_64)
    set(kit_preprocessor_answer "8 1 __linux__")
    set(kit_mingw x86_64-w64-mingw32)
    set(kit_mingw_package x86-64)
  else()
    set(kit_processor i386)
    set(kit_preprocessor_answer "4 1 __linux__")
    set(kit_mingw i686-w64-mingw32)
    set(kit_mingw_package i686)
  endif()
  set(kit_cc ${kit_mingw}-gcc)
  set(kit_cxx ${kit_mingw}-g++)
  set(kit_c_compiler "the mingw-w64 C compiler for ${kit_built_for}")
  set(kit_cxx_compiler "the mingw-w64 C++ compiler for ${kit_built_for}")
  set(kit_c_package gcc-mingw-w64-${kit_mingw_package})
  set(kit_cxx_package g++-mingw-w64-${kit_mingw_package})
  set(kit_target_flags "")
  set(kit_nasm_format win${kit_bits})
  set(kit_exe .exe)
  # With the C runtime linked in whole, so that a program needs no DLL of the compiler's.
  set(kit_program_ldflags "-static -Wl,--undefined=cotter_ProgramManifest")
  set(kit_system_libs "")
  set(kit_no_c_runtime_ldflags
    "-nostdlib -Wl,--entry=ProgramStart -Wl,--wrap=__main \
-Wl,--subsystem,console -Wl,--gc-sections")
  set(kit_no_c_runtime_libs "-lkernel32 -luser32 -lgcc")
  set(kit_no_c_runtime_objects "\"$(KIT)/lib/cotter/without-c-runtime.obj\"")
  set(kit_no_c_runtime_cxx_flags "-fno-exceptions -fno-rtti -fno-threadsafe-statics")
  set(kit_no_c_runtime_what " (C++ without exceptions, RTTI or guarded statics)")
  string(CONCAT kit_no_c_runtime_readme " One without any C runtime, as small as a Windows\n"
    "program can be (C without printf or malloc, C++ without exceptions, RTTI or guarded\n"
    "statics), is built with\n\n"
    "    make -f ~/cotter-${PROJECT_VERSION}-${kit_build}/Makefile NO_C_RUNTIME=1 prog\n\n"
    "and main is then given no arguments: GetArgumentTail gives the command line.")
  # On Linux a Windows program runs under Wine; on Windows as it is.
  set(kit_run "$(if $(filter Linux,$(shell uname -s)),env WINEDEBUG=-all wine)")
  set(kit_run_what " (wine on Linux)")
  set(kit_run_line "wine ")
else()
  if(COTTER_IS_64_BIT)
    set(kit_build linux-x64)
    set(kit_processor x86_64)
    set(kit_preprocessor_answer "8 _WIN32 1")
    set(kit_target_flags "")
    set(kit_nasm_format elf64)
  else()
    set(kit_build linux-x86)
    set(kit_processor i386)
    set(kit_preprocessor_answer "4 _WIN32 1")
    set(kit_target_flags -m32)
    set(kit_nasm_format elf32)
    # Loaded at one address, so that assembly that names its data by address needs no
    # text relocations.
    set(kit_program_ldflags -no-pie)
  endif()
  set(kit_built_for "${kit_bits}-bit Linux")
  set(kit_cc gcc)
  set(kit_cxx g++)
  set(kit_c_compiler "the GNU C compiler")
  set(kit_cxx_compiler "the GNU C++ compiler")
  set(kit_c_package gcc)
  set(kit_cxx_package g++)
  set(kit_exe "")
  if(NOT DEFINED kit_program_ldflags)
    set(kit_program_ldflags "")
  endif()
  set(kit_system_libs "")
  # A Linux program always has the C library: the switch changes nothing here.
  set(kit_no_c_runtime_ldflags "${kit_program_ldflags}")
  set(kit_no_c_runtime_libs "")
  set(kit_no_c_runtime_objects "")
  set(kit_no_c_runtime_cxx_flags "")
  set(kit_no_c_runtime_what " on Windows; a Linux program always has the C library")
  set(kit_no_c_runtime_readme "")
  set(kit_run "")
  set(kit_run_what "")
  set(kit_run_line "")
endif()
set(kit_name cotter-${PROJECT_VERSION}-${kit_build})

set(kit_files ${CMAKE_CURRENT_BINARY_DIR}/kit-files)
configure_file(cmake/kit/Makefile.in ${kit_files}/Makefile @ONLY)
configure_file(cmake/kit/README.txt.in ${kit_files}/README.txt @ONLY)
configure_file(cmake/kit/make-kit.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/make-kit.cmake @ONLY)

add_custom_target(kit
  COMMAND ${CMAKE_COMMAND} -DKIT_FOLDER=${CMAKE_CURRENT_BINARY_DIR}/kits
          -P ${CMAKE_CURRENT_BINARY_DIR}/make-kit.cmake
  COMMENT "Making the kit ${kit_name}.zip" VERBATIM)
add_dependencies(kit cotter)
# The kit installs, beside the archive, what a Windows program without a C runtime links.
if(TARGET cotter_without_c_runtime_file)
  add_dependencies(kit cotter_without_c_runtime_file)
endif()
