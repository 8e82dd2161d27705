# What `cmake --install` and cpack put in place beyond the targets themselves
# (those install through morvane_export): the CMake package, morvane.pc, the
# manual page and the documents, and the Debian packages' settings.
#
# Components: "tool" holds the program, its manual page and documents (and, in
# a BUILD_SHARED_LIBS build, the shared libraries it needs); "dev" the archives
# (or the shared libraries' links), headers, CMake package and morvane.pc.
include(CMakePackageConfigHelpers)

set(morvane_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/morvane)
install(EXPORT morvaneTargets NAMESPACE morvane:: DESTINATION ${morvane_cmake_dir} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/morvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/morvaneConfig.cmake INSTALL_DESTINATION ${morvane_cmake_dir})
# Any later 1.xx satisfies find_package(morvane 1.07); the archives are built for
# one pointer size, which the version file checks too.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/morvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/morvaneConfig.cmake ${PROJECT_BINARY_DIR}/morvaneConfigVersion.cmake
        DESTINATION ${morvane_cmake_dir} COMPONENT dev)

# morvane.pc lists the libraries for a plain linker command (archives, or shared
# libraries in a BUILD_SHARED_LIBS build): each one before the libraries it
# uses, found by walking the libraries' links.
get_property(morvane_libraries GLOBAL PROPERTY morvane_exported_libraries)
set(morvane_link_order "")
function(morvane_visit target)
  if(target IN_LIST morvane_link_order)
    return()
  endif()
  get_target_property(dependencies ${target} INTERFACE_LINK_LIBRARIES)
  foreach(dependency IN LISTS dependencies)
    if(TARGET ${dependency})
      get_target_property(aliased ${dependency} ALIASED_TARGET)
      if(aliased)
        set(dependency ${aliased})
      endif()
      if(NOT dependency IN_LIST morvane_libraries)
        message(FATAL_ERROR "${target} links ${dependency}, which morvane does not install")
      endif()
      morvane_visit(${dependency})
    endif()
  endforeach()
  list(PREPEND morvane_link_order ${target})
  set(morvane_link_order ${morvane_link_order} PARENT_SCOPE)
endfunction()
foreach(library IN LISTS morvane_libraries)
  morvane_visit(${library})
endforeach()
list(TRANSFORM morvane_link_order PREPEND "-l")
list(JOIN morvane_link_order " " MORVANE_PC_LIBS)
# Relocatable: the prefix is found from the folder that holds morvane.pc.
set(morvane_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  message(WARNING "absolute CMAKE_INSTALL_LIBDIR or INCLUDEDIR: morvane.pc will not be relocatable")
  set(MORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(MORVANE_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(MORVANE_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH up /root/${morvane_pc_dir} /root)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(MORVANE_PC_PREFIX "\${pcfiledir}/${up}")
  set(MORVANE_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(MORVANE_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/morvane.pc.in ${PROJECT_BINARY_DIR}/morvane.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/morvane.pc DESTINATION ${morvane_pc_dir} COMPONENT dev)

# The manual page is installed compressed, as Debian's policy asks (man reads it
# so everywhere); -n leaves the name and time out, so the bytes are reproducible.
find_program(MORVANE_GZIP gzip)
if(MORVANE_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/morvane.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/morvane.1 ${PROJECT_BINARY_DIR}/doc/morvane.1
    COMMAND ${MORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/morvane.1
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/morvane.1 VERBATIM)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/doc/changelog
    COMMAND ${MORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
  add_custom_target(morvane_documents ALL
    DEPENDS ${PROJECT_BINARY_DIR}/doc/morvane.1.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/doc/morvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/doc/morvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)
# The pages the README links to, at the same relative place.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT tool
        FILES_MATCHING PATTERN "*.md")
# Outside the Debian packages, whose copyright file holds the licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)

# Debian packages, built by cpack -G DEB from the release build: "morvane" (the
# tool, its manual page and documents) and "morvane-dev" (archives, headers, the
# CMake package and morvane.pc), so that a script's user gets the tool alone.
# Each package carries its copyright and changelog.gz, installed only into the
# packages (EXCLUDE_FROM_ALL keeps them out of a plain cmake --install).
if(MORVANE_GZIP)
  set(components tool dev)
  set(packages morvane morvane-dev)
  foreach(component package IN ZIP_LISTS components packages)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endif()

if(WIN32 AND PROJECT_IS_TOP_LEVEL)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)  # a zip, not Debian packages
  return()
endif()
if(NOT PROJECT_IS_TOP_LEVEL)
  return()  # a parent project that installs morvane with its own files packages them itself
endif()
if(BUILD_SHARED_LIBS)
  return()  # the packages ship the static archives: scripts/package builds them so
endif()
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "the Morvane developers")
set(CPACK_PACKAGE_CONTACT "Morvane developers <morvane@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tool dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME morvane)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOL_DESCRIPTION "check a file's CRC-32 against an expected value
morvane computes the CRC-32 of a file and compares it with an expected
hexadecimal value given on the command line. It answers only through its
exit code (1 match, 0 mismatch, 2 wrong parameters after a usage screen,
3 file missing), so that shell scripts can branch on it.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME morvane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The CMake package names the tool too (morvane::morvane), so it needs the tool's package.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "morvane (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEV_DESCRIPTION "CRC-32, MD5, runtime support and string libraries of morvane
Static C++20 libraries and headers of morvane: a CRC-32 calculator for any
reflected polynomial with a checksum-file writer, RFC 1321 MD5 digests of
memory, texts and files, runtime support (start-up and exit, console screens,
files, paths, dates) and string utilities. It includes a CMake package
(find_package(morvane)) and a pkg-config file (morvane.pc).")
include(CPack)
