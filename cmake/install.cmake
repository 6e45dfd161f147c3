# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix, by component (the Debian
# packages of debian/ split the files the same way):
#   program      bin/DCT-II (static), bin/dctref, their man pages -> dct-ii
#   library      lib/libdct_ii.so.1 and .so.1.x.y, shared builds  -> libdct-ii1
#   development  the headers, lib/libdct_ii.so and libdct_ii.a,    -> libdct-ii-dev
#                the CMake package DCT-II, the pkg-config module
#                dct-ii, the routines' man pages (section 3)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DCT_II_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DCT-II)
set(DCT_II_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS DCT-II dctref RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# Man pages are installed compressed, as Debian keeps them: the programs' in
# section 1, the routines' in section 3.
find_program(DCT_II_GZIP gzip REQUIRED)
set(DCT_II_MAN_PAGES_1 DCT-II.1 dctref.1)
set(DCT_II_MAN_PAGES_3 DCT_II.3 DCT_II_into.3 DCT_II_exact.3 DCT_II_transform.3)
foreach(page ${DCT_II_MAN_PAGES_1} ${DCT_II_MAN_PAGES_3})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${DCT_II_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page}
    COMMENT "Compressing the man page ${page}")
  list(APPEND DCT_II_MAN_PAGES ${compressed})
endforeach()
add_custom_target(dct_ii_man_pages ALL DEPENDS ${DCT_II_MAN_PAGES})
list(TRANSFORM DCT_II_MAN_PAGES_1 PREPEND ${CMAKE_CURRENT_BINARY_DIR}/)
list(TRANSFORM DCT_II_MAN_PAGES_1 APPEND .gz)
list(TRANSFORM DCT_II_MAN_PAGES_3 PREPEND ${CMAKE_CURRENT_BINARY_DIR}/)
list(TRANSFORM DCT_II_MAN_PAGES_3 APPEND .gz)
install(FILES ${DCT_II_MAN_PAGES_1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${DCT_II_MAN_PAGES_3} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT development)

set(DCT_II_LIBRARY_TARGETS dct_ii)
if(TARGET dct_ii_static)
  list(APPEND DCT_II_LIBRARY_TARGETS dct_ii_static)
endif()
install(TARGETS ${DCT_II_LIBRARY_TARGETS} EXPORT DCT-IITargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES DCT-II.h ${PROJECT_BINARY_DIR}/include/DCT-II-version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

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
# The library needs MPFR, GMP and the C maths library: a static library cannot say so
# itself, so -lm goes on the public line when only the static library is
# installed, and on the private one (pkg-config --static) beside a shared one.
file(RELATIVE_PATH DCT_II_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${DCT_II_PKGCONFIG_DIR}
  ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DCT_II_PC_TO_PREFIX "${DCT_II_PC_TO_PREFIX}")
if(BUILD_SHARED_LIBS)
  set(DCT_II_PC_LIBS "")
  set(DCT_II_PC_LIBS_PRIVATE "-lmpfr -lgmp -lm")
else()
  set(DCT_II_PC_LIBS " -lmpfr -lgmp -lm")
  set(DCT_II_PC_LIBS_PRIVATE "")
endif()
configure_file(cmake/dct-ii.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dct-ii.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dct-ii.pc DESTINATION ${DCT_II_PKGCONFIG_DIR}
  COMPONENT development)
