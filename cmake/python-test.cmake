# A test written with Python's unittest, run by the interpreter that CMake found:
#
#   cotter_python_test(NAME name
#                      MODULES module... | DISCOVER pattern
#                      [FOLDER folder]
#                      [ENVIRONMENT NAME=value...]
#                      [PROPERTIES property value...])
#
# MODULES run by name (python -m unittest -v module...); DISCOVER runs every module of
# the folder whose file name matches the pattern. They run in FOLDER, by default the
# folder of the CMakeLists.txt that registers them, so that they import the modules
# beside them. PROPERTIES are any other properties of the test (fixtures, what marks
# it skipped).
include_guard(GLOBAL)

function(cotter_python_test)
  cmake_parse_arguments(PARSE_ARGV 0 test "" "NAME;DISCOVER;FOLDER"
    "MODULES;ENVIRONMENT;PROPERTIES")
  if(NOT test_NAME)
    message(FATAL_ERROR "cotter_python_test: no NAME")
  endif()
  if(test_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cotter_python_test(${test_NAME}): unknown arguments "
      "${test_UNPARSED_ARGUMENTS}")
  endif()
  if(test_MODULES AND test_DISCOVER)
    message(FATAL_ERROR "cotter_python_test(${test_NAME}): MODULES or DISCOVER, not both")
  elseif(test_MODULES)
    set(unittest_arguments -v ${test_MODULES})
  elseif(test_DISCOVER)
    set(unittest_arguments discover -v -p ${test_DISCOVER})
  else()
    message(FATAL_ERROR "cotter_python_test(${test_NAME}): no MODULES and no DISCOVER")
  endif()
  if(NOT Python3_EXECUTABLE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
  endif()
  if(NOT test_FOLDER)
    set(test_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()

  add_test(NAME ${test_NAME}
    COMMAND ${Python3_EXECUTABLE} -m unittest ${unittest_arguments}
    WORKING_DIRECTORY ${test_FOLDER})
  if(test_ENVIRONMENT)
    set_tests_properties(${test_NAME} PROPERTIES ENVIRONMENT "${test_ENVIRONMENT}")
  endif()
  if(test_PROPERTIES)
    set_tests_properties(${test_NAME} PROPERTIES ${test_PROPERTIES})
  endif()
endfunction()
