# The builds the library has: Linux and Windows, each on x86-64 or 32-bit x86, each with
# gcc or clang (for Windows: mingw-w64's gcc). Any other toolchain is named here, before anything is compiled,
# rather than by a failure deep in the build.

foreach(language C CXX)
  if(NOT CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(FATAL_ERROR "cotter is built with gcc or clang (for Windows: mingw-w64); the "
      "${language} compiler here is ${CMAKE_${language}_COMPILER_ID} "
      "(${CMAKE_${language}_COMPILER})")
  endif()
endforeach()

# What each compiler makes: the width of an address, and the target that it names
# (i686-w64-mingw32, x86_64-linux-gnu).
foreach(language C CXX)
  math(EXPR cotter_${language}_bits "${CMAKE_${language}_SIZEOF_DATA_PTR} * 8")
  execute_process(COMMAND ${CMAKE_${language}_COMPILER} -dumpmachine
    OUTPUT_VARIABLE cotter_${language}_target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endforeach()
if(NOT cotter_C_bits EQUAL cotter_CXX_bits OR
   NOT cotter_C_target STREQUAL cotter_CXX_target)
  message(FATAL_ERROR "cotter's C and C++ are compiled for one system: here the C "
    "compiler makes ${cotter_C_bits}-bit code for ${cotter_C_target} (${CMAKE_C_COMPILER}), "
    "the C++ compiler ${cotter_CXX_bits}-bit code for ${cotter_CXX_target} "
    "(${CMAKE_CXX_COMPILER}). Name the C++ compiler of the same toolchain "
    "(CMAKE_CXX_COMPILER) and give it the same flags (CMAKE_CXX_FLAGS).")
endif()

math(EXPR cotter_bits "${CMAKE_SIZEOF_VOID_P} * 8")
# The processor, which a toolchain file that names only the system and the compilers
# leaves unsaid: the first part of the compiler's target.
set(cotter_processor "${CMAKE_SYSTEM_PROCESSOR}")
if(NOT cotter_processor)
  string(REGEX REPLACE "-.*$" "" cotter_processor "${cotter_C_target}")
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  if(NOT (cotter_bits EQUAL 32 AND cotter_processor MATCHES "^(i[3-6]86|x86)$") AND
     NOT (cotter_bits EQUAL 64 AND cotter_processor MATCHES "^(x86_64|AMD64|amd64)$"))
    message(FATAL_ERROR "cotter is built for Windows as a 32-bit x86 or an x86-64 program "
      "only; this toolchain makes ${cotter_bits}-bit code for ${cotter_processor} "
      "(${CMAKE_C_COMPILER}). Use the i686 or the x86_64 mingw-w64 compilers, as "
      "cmake/toolchain-windows-x86.cmake and cmake/toolchain-windows-x64.cmake do.")
  endif()
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(NOT cotter_processor MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    message(FATAL_ERROR "cotter is built for Linux on x86-64 or 32-bit x86 only; this "
      "toolchain makes code for ${cotter_processor}")
  endif()
else()
  message(FATAL_ERROR "cotter is built for Linux and for Windows only; this toolchain "
    "makes code for ${CMAKE_SYSTEM_NAME}")
endif()

# The build's name, as its preset and its kit are named: windows-x86, linux-x64, ...
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(cotter_build_name windows)
else()
  set(cotter_build_name linux)
endif()
if(cotter_bits EQUAL 64)
  string(APPEND cotter_build_name -x64)
else()
  string(APPEND cotter_build_name -x86)
endif()
