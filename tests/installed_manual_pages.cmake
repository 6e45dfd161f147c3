# SPDX-License-Identifier: MIT
# The install rules put every manual page of doc/ where man looks for it:
# compressed, in the folder of its section (section 1 with the programs,
# section 3 with the development files), reading back as its source, and
# nothing else in the manual's folders.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DMANDIR=share/man
#         -DGZIP=/usr/bin/gzip -P installed_manual_pages.cmake
#
# Runs the build's own install script, one component at a time, into a
# prefix under WORK_DIR. The script writes each component's manifest into
# the build folder: a manifest the user had there is put back as it was.
cmake_minimum_required(VERSION 3.18)
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR MANDIR GZIP)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(sections_of_program 1)
set(sections_of_development 3)
foreach(component program development)
  set(manifest ${BUILD_DIR}/install_manifest_${component}.txt)
  if(EXISTS ${manifest})
    file(READ ${manifest} users_manifest)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix}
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
  # Which component installed a page: each section's folder is looked at
  # before the next component adds its own.
  foreach(section 1 3)
    file(GLOB installed_${component}_${section} RELATIVE ${prefix}/${MANDIR}/man${section}
      ${prefix}/${MANDIR}/man${section}/*)
  endforeach()
endforeach()

file(GLOB pages RELATIVE ${SOURCE_DIR}/doc ${SOURCE_DIR}/doc/*.[1-9])
if(NOT pages)
  message(FATAL_ERROR "no manual page in ${SOURCE_DIR}/doc")
endif()
set(failures "")
set(expected_1 "")
set(expected_3 "")
foreach(page ${pages})
  string(REGEX REPLACE ".*\\.([1-9])$" "\\1" section ${page})
  list(APPEND expected_${section} ${page}.gz)
  set(installed ${prefix}/${MANDIR}/man${section}/${page}.gz)
  if(NOT EXISTS ${installed})
    string(APPEND failures "${page}: not installed as ${MANDIR}/man${section}/${page}.gz\n")
    continue()
  endif()
  if(section EQUAL 1)
    set(component program)
  else()
    set(component development)
  endif()
  if(NOT ${page}.gz IN_LIST installed_${component}_${section})
    string(APPEND failures "${page}: not installed by the ${component} component\n")
  endif()
  execute_process(COMMAND ${GZIP} -dc ${installed} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  file(READ ${SOURCE_DIR}/doc/${page} source)
  if(NOT status EQUAL 0 OR NOT text STREQUAL source)
    string(APPEND failures "${page}: the installed page does not read back as doc/${page}\n")
  endif()
endforeach()
file(GLOB_RECURSE everything RELATIVE ${prefix}/${MANDIR} ${prefix}/${MANDIR}/*)
foreach(file ${everything})
  set(known FALSE)
  if(file MATCHES "^man([13])/([^/]*)$")
    set(name ${CMAKE_MATCH_2})
    if(name IN_LIST expected_${CMAKE_MATCH_1})
      set(known TRUE)
    endif()
  endif()
  if(NOT known)
    string(APPEND failures "${MANDIR}/${file}: installed, but not a page of doc/\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH everything count)
message(STATUS "${count} manual pages installed, each where it belongs")
file(REMOVE_RECURSE ${WORK_DIR})
