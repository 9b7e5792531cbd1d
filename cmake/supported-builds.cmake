# The builds the library has: Linux on x86-64 or 32-bit x86, and 32-bit Windows, each
# with gcc or clang. Any other toolchain is named here, before anything is compiled,
# rather than by a failure deep in the build.

foreach(language C CXX)
  if(NOT CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(FATAL_ERROR "cotter is built with gcc or clang (for Windows: mingw-w64); the "
      "${language} compiler here is ${CMAKE_${language}_COMPILER_ID} "
      "(${CMAKE_${language}_COMPILER})")
  endif()
endforeach()

math(EXPR cotter_bits "${CMAKE_SIZEOF_VOID_P} * 8")

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  if(NOT cotter_bits EQUAL 32 OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
    message(FATAL_ERROR "cotter is built for Windows as a 32-bit x86 program only; this "
      "toolchain makes ${cotter_bits}-bit code for ${CMAKE_SYSTEM_PROCESSOR} "
      "(${CMAKE_C_COMPILER}). Use the i686 mingw-w64 compilers, as "
      "cmake/toolchain-windows-x86.cmake does.")
  endif()
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    message(FATAL_ERROR "cotter is built for Linux on x86-64 or 32-bit x86 only; this "
      "toolchain makes code for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
else()
  message(FATAL_ERROR "cotter is built for Linux and for Windows only; this toolchain "
    "makes code for ${CMAKE_SYSTEM_NAME}")
endif()
