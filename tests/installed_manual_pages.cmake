# SPDX-License-Identifier: MIT
# The install rules put every manual page of doc/ where man looks for it:
# compressed, in the folder of its section, section 1 with the programs
# (component program, package dct-ii) and section 3 with the development
# files (component development, package libdct-ii-dev); each reads back as
# its source, and nothing else is in the manual's folders.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DMANDIR=share/man
#         -DGZIP=/usr/bin/gzip -P installed_manual_pages.cmake
#
# Runs the build's own install script for each component into a prefix of
# its own under WORK_DIR. The script writes each component's manifest into
# the build folder: a manifest the user had there is put back as it was.
cmake_minimum_required(VERSION 3.18)
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR MANDIR GZIP)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(components program development)
set(component_of_section_1 program)
set(component_of_section_3 development)
file(REMOVE_RECURSE ${WORK_DIR})
foreach(component ${components})
  set(manifest ${BUILD_DIR}/install_manifest_${component}.txt)
  if(EXISTS ${manifest})
    file(READ ${manifest} users_manifest)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${WORK_DIR}/${component}
      -DCMAKE_INSTALL_COMPONENT=${component} -P ${BUILD_DIR}/cmake_install.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(DEFINED users_manifest)
    file(WRITE ${manifest} "${users_manifest}")
    unset(users_manifest)
  else()
    file(REMOVE ${manifest})
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installing the ${component} component failed:\n${output}")
  endif()
endforeach()

file(GLOB pages RELATIVE ${SOURCE_DIR}/doc ${SOURCE_DIR}/doc/*.[1-9])
if(NOT pages)
  message(FATAL_ERROR "no manual page in ${SOURCE_DIR}/doc")
endif()
set(failures "")
set(expected "")
foreach(page ${pages})
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${page})
  set(component ${component_of_section_${section}})
  if(NOT component)
    string(APPEND failures "${page}: no component installs section ${section}\n")
    continue()
  endif()
  set(relative ${MANDIR}/man${section}/${page}.gz)
  list(APPEND expected ${component}/${relative})
  set(installed ${WORK_DIR}/${component}/${relative})
  if(NOT EXISTS ${installed})
    string(APPEND failures "${page}: not installed as ${relative} by the ${component} component\n")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -dc ${installed} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  file(READ ${SOURCE_DIR}/doc/${page} source)
  if(NOT status EQUAL 0 OR NOT text STREQUAL source)
    string(APPEND failures "${page}: the installed page does not read back as doc/${page}\n")
  endif()
endforeach()
# Whatever else a component put in a manual folder: a page twice, a page in
# another section, a page of no source.
foreach(component ${components})
  file(GLOB_RECURSE everything RELATIVE ${WORK_DIR} ${WORK_DIR}/${component}/${MANDIR}/*)
  foreach(file ${everything})
    if(NOT file IN_LIST expected)
      string(APPEND failures "${file}: installed, but not where a page of doc/ belongs\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH expected count)
message(STATUS "${count} manual pages installed, each where it belongs")
file(REMOVE_RECURSE ${WORK_DIR})
