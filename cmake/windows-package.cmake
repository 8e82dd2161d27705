# The Windows package: `cpack -G ZIP` in build/windows gives a zip with
# bin/morvane.exe, the README, the licence and the manual as text (CR LF line
# ends, for Notepad), beside the manual page itself.
find_program(MORVANE_GROFF groff)
if(MORVANE_GROFF)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/morvane.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "\"$0\" -man -Tascii -P-cbou \"$1\" | sed 's/$/\\r/' > \"$2\""
            ${MORVANE_GROFF} ${PROJECT_SOURCE_DIR}/doc/morvane.1 ${PROJECT_BINARY_DIR}/doc/morvane.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/morvane.1 VERBATIM)
  add_custom_target(morvane_text_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/morvane.txt)
  install(FILES ${PROJECT_BINARY_DIR}/doc/morvane.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT tool)
endif()
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "the Morvane developers")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL tool licence)
# One zip of those components only (the archives and headers stay out).
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
