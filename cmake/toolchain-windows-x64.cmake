# 64-bit Windows with the mingw-w64 cross compiler; programs run under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The compilers are named here rather than by CMake's failure to run them.
foreach(cotter_compiler ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  unset(cotter_found)  # a variable already set is not searched again
  find_program(cotter_found ${cotter_compiler} NO_CACHE)
  if(NOT cotter_found)
    message(FATAL_ERROR "${cotter_compiler} was not found: the windows-x64 build needs the "
      "mingw-w64 compilers for 64-bit Windows in their posix threading variant (on Debian: "
      "apt-get install gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix)")
  endif()
endforeach()
