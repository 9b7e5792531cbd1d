# Windows binaries of this build run under Wine, in a prefix of the build's own.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  # The loader of the build's width. Debian's wine command starts the 32-bit one, which
  # hands a 64-bit program to a process of the 64-bit loader and waits for it: the
  # process started would not be the program, and the program's command line would end
  # in a blank. So a 64-bit build starts the 64-bit loader itself.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(WINE_ARCH win64)
    find_program(WINE_LOADER wine64 PATHS /usr/lib/wine /usr/lib64/wine)
    if(NOT WINE_LOADER)
      set(WINE_LOADER wine)
    endif()
  else()
    set(WINE_ARCH win32)
    set(WINE_LOADER wine)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE
    @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# Called at the end of a folder's tests: under Wine each of them waits for the prefix
# and its server to be ready (the fixture wine, set up in tests/), so that making them
# (seconds, on a new machine) counts against no test's own time and no program starts
# in a prefix that is still being made. Nothing on the other builds.
function(tests_here_wait_for_wine)
  get_property(tests_here DIRECTORY PROPERTY TESTS)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND tests_here)
    set_property(TEST ${tests_here} APPEND PROPERTY FIXTURES_REQUIRED wine)
  endif()
endfunction()
