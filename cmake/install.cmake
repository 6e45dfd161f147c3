# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix, and the Debian packages that
# `cpack -G DEB` makes of it:
#   program      bin/DCT-II (static) and its man page          -> package dct-ii
#   development  include/DCT-II.h, the library, the CMake       -> package libdct-ii-dev
#                package DCT-II and the pkg-config module dct-ii
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DCT_II_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DCT-II)
set(DCT_II_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS DCT-II RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Man pages are installed compressed, as Debian keeps them.
find_program(DCT_II_GZIP gzip REQUIRED)
set(DCT_II_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/DCT-II.1.gz)
add_custom_command(OUTPUT ${DCT_II_MAN_PAGE}
  COMMAND ${DCT_II_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/DCT-II.1 > ${DCT_II_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/DCT-II.1
  COMMENT "Compressing the man page")
add_custom_target(dct_ii_man_page ALL DEPENDS ${DCT_II_MAN_PAGE})
install(FILES ${DCT_II_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

install(TARGETS dct_ii EXPORT DCT-IITargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES DCT-II.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# CMake package: find_package(DCT-II CONFIG) gives DCT-II::dct_ii.
install(EXPORT DCT-IITargets NAMESPACE DCT-II:: DESTINATION ${DCT_II_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(cmake/DCT-IIConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/DCT-IIConfig.cmake INSTALL_DESTINATION ${DCT_II_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/DCT-IIConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/DCT-IIConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/DCT-IIConfigVersion.cmake
  DESTINATION ${DCT_II_CMAKE_DIR} COMPONENT development)

# pkg-config module dct-ii. Its paths are relative to the .pc file itself, so
# the same file serves any prefix, a staging folder and the Debian package.
# The library needs the C maths library: a static library cannot say so
# itself, so -lm goes on the public line when no shared library is installed.
file(RELATIVE_PATH DCT_II_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${DCT_II_PKGCONFIG_DIR}
  ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DCT_II_PC_TO_PREFIX "${DCT_II_PC_TO_PREFIX}")
if(BUILD_SHARED_LIBS)
  set(DCT_II_PC_LIBS "")
  set(DCT_II_PC_LIBS_PRIVATE "-lm")
else()
  set(DCT_II_PC_LIBS " -lm")
  set(DCT_II_PC_LIBS_PRIVATE "")
endif()
configure_file(cmake/dct-ii.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dct-ii.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dct-ii.pc DESTINATION ${DCT_II_PKGCONFIG_DIR}
  COMPONENT development)

# Debian packages: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME dct-ii)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack starts every package's description with the one summary line below.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bit-exact reference DCT-II in double precision")
set(CPACK_PACKAGE_CONTACT "DCT-II maintainers <maintainers@users.noreply.c-seed-6d425332.example>"
  CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME dct-ii)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
  "DCT-II computes the unnormalised type-II discrete cosine transform of a fixed
table of eight samples straight from the defining sum in IEEE-754 double
precision, and prints the eight coefficients, one per line. Every coefficient
is reproducible to the last bit. The program is statically linked.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libdct-ii-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "Development files of DCT_II(), the routine behind the DCT-II program: it
computes the unnormalised type-II discrete cosine transform of any number of
doubles straight from the defining sum, reproducible to the last bit, and has
C linkage. This package holds the header DCT-II.h, the static library
libdct_ii.a, a CMake package (find_package(DCT-II)) and a pkg-config module
(dct-ii).")
include(CPack)
