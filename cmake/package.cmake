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
install(TARGETS cotter_program EXPORT cotterTargets)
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
set(cotter_pkgconfig_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH cotter_prefix_from_pkgconfig
  /prefix/${cotter_pkgconfig_folder} /prefix)
string(REGEX REPLACE "/$" "" cotter_prefix_from_pkgconfig ${cotter_prefix_from_pkgconfig})
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(cotter_pkgconfig_libs "-nostdlib -Wl,--entry=ProgramStart -Wl,--subsystem,console \
-Wl,--gc-sections \${libdir}/libcotter.a -lkernel32 -luser32 -lgcc")
else()
  set(cotter_pkgconfig_libs "\${libdir}/libcotter.a")
endif()
configure_file(cmake/package/cotter.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cotter.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cotter.pc DESTINATION ${cotter_pkgconfig_folder})

install(FILES LICENSE CHANGELOG.md docs/reference.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
