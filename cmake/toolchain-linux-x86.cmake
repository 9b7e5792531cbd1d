# 32-bit x86 Linux with the host's g++ and its multilib support.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_ASM_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)

# The 32-bit C and C++ libraries, which Debian keeps apart from the compilers: without
# them no 32-bit program links, and CMake's own test of the compiler would fail with a
# linker error. Each compiler is asked where its 32-bit start-up file or library is; it
# names the bare file when it has none, or nothing when the compiler itself is missing.
foreach(cotter_check "gcc;crt1.o;gcc-multilib" "g++;libstdc++.a;g++-multilib")
  list(GET cotter_check 0 cotter_compiler)
  list(GET cotter_check 1 cotter_file)
  list(GET cotter_check 2 cotter_package)
  execute_process(COMMAND ${cotter_compiler} -m32 -print-file-name=${cotter_file}
    OUTPUT_VARIABLE cotter_found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE cotter_result)
  if(NOT cotter_result EQUAL 0)
    message(FATAL_ERROR "${cotter_compiler} was not found: the linux-x86 build needs gcc "
      "and g++ with their 32-bit libraries (on Debian: apt-get install gcc g++ "
      "gcc-multilib g++-multilib)")
  elseif(NOT cotter_found MATCHES "/")
    message(FATAL_ERROR "${cotter_compiler} cannot link 32-bit programs on this machine: "
      "its 32-bit libraries are missing (on Debian: apt-get install ${cotter_package})")
  endif()
endforeach()
