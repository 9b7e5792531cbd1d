# What `cmake --install` puts under its prefix: the headers and the assembly include
# files, the archive, the CMake package (cotter::cotter, cotter::program) with its
# version file, and a pkg-config file. A project that takes the library in by
# add_subdirectory or FetchContent installs none of it unless it asks (COTTER_INSTALL).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(COTTER_INSTALL "Install cotter's headers, archive and package files"
  ${PROJECT_IS_TOP_LEVEL})
if(NOT COTTER_INSTALL)
  return()
endif()

set(cotter_package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/cotter)
# What the package files check against the project that uses them.
set(cotter_system ${CMAKE_SYSTEM_NAME})
math(EXPR cotter_bits "${CMAKE_SIZEOF_VOID_P} * 8")

install(DIRECTORY library/include/cotter DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS cotter EXPORT cotterTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS cotter_program cotter_program_no_c_runtime EXPORT cotterTargets)
install(FILES ${PLATFORM_PROGRAM_CHECK} DESTINATION ${CMAKE_INSTALL_LIBDIR}/cotter)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # What a program without a C runtime links before the archive.
  install(FILES ${COTTER_WITHOUT_C_RUNTIME_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/cotter)
endif()
install(EXPORT cotterTargets NAMESPACE cotter:: DESTINATION ${cotter_package_folder})

configure_package_config_file(cmake/package/cotterConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cotterConfig.cmake
  INSTALL_DESTINATION ${cotter_package_folder})
# The version rule (SameMajorVersion) and the check of the pointer width are CMake's
# own; cotterConfigVersion.cmake adds the system, and says in words what was found.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/cotterConfigBasicVersion.cmake
  COMPATIBILITY SameMajorVersion)
configure_file(cmake/package/cotterConfigVersion.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cotterConfigVersion.cmake @ONLY)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/cotterConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/cotterConfigVersion.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/cotterConfigBasicVersion.cmake
  DESTINATION ${cotter_package_folder})

# pkg-config: found relative to the file itself, wherever the prefix is moved; the
# archive named by its full path, so that no shared library of the same name is taken.
# cotter gives what cotter::program gives, cotter-no-c-runtime what
# cotter::program_no_c_runtime gives but its C++ flags, which a C compiler would warn of
# (Cflags serve both).
set(cotter_pkgconfig_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH cotter_prefix_from_pkgconfig
  /prefix/${cotter_pkgconfig_folder} /prefix)
string(REGEX REPLACE "/$" "" cotter_prefix_from_pkgconfig ${cotter_prefix_from_pkgconfig})
set(cotter_pkgconfig_program "\${libdir}/libcotter.a \${libdir}/cotter/program.ld")
set(cotter_pkgconfig_cflags "")
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(cotter_pkgconfig_libs
    "-static -Wl,--undefined=cotter_ProgramManifest ${cotter_pkgconfig_program}")
  set(cotter_pkgconfig_no_c_runtime_libs "-nostdlib -Wl,--entry=ProgramStart \
-Wl,--wrap=__main -Wl,--subsystem,console -Wl,--gc-sections \
\${libdir}/cotter/without-c-runtime.obj ${cotter_pkgconfig_program} -lkernel32 -luser32 \
-lgcc")
elseif(COTTER_IS_64_BIT)
  set(cotter_pkgconfig_libs "${cotter_pkgconfig_program}")
else()
  # The flags of the build itself: a program of 32-bit code, loaded at one address.
  set(cotter_pkgconfig_cflags "-m32 ")
  set(cotter_pkgconfig_libs "-m32 -no-pie ${cotter_pkgconfig_program}")
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(cotter_pkgconfig_no_c_runtime_libs "${cotter_pkgconfig_libs}")
endif()
set(cotter_pkgconfig_name cotter)
set(cotter_pkgconfig_what "")
configure_file(cmake/package/cotter.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cotter.pc @ONLY)
set(cotter_pkgconfig_name cotter-no-c-runtime)
set(cotter_pkgconfig_what ", a program without a C runtime")
set(cotter_pkgconfig_libs "${cotter_pkgconfig_no_c_runtime_libs}")
configure_file(cmake/package/cotter.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cotter-no-c-runtime.pc
  @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cotter.pc
  ${CMAKE_CURRENT_BINARY_DIR}/cotter-no-c-runtime.pc DESTINATION ${cotter_pkgconfig_folder})

# The toolchain of a build that the machine's own compilers do not make, beside the
# package files, for a project of one's own: cmake -DCMAKE_TOOLCHAIN_FILE=<prefix>/
# lib/cmake/cotter/toolchain.cmake -DCMAKE_PREFIX_PATH=<prefix>.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(cotter_toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchain-${cotter_build_name}.cmake)
elseif(NOT COTTER_IS_64_BIT)
  set(cotter_toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchain-linux-x86.cmake)
endif()
if(DEFINED cotter_toolchain)
  install(FILES ${cotter_toolchain} DESTINATION ${cotter_package_folder}
    RENAME toolchain.cmake)
endif()

# The reference with the pages it links to.
install(FILES LICENSE CHANGELOG.md docs/reference.md docs/getting-started.md docs/design.md
              docs/benchmarks.md docs/console-script.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
