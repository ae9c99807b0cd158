# torvin.1, made from the --help texts of torvin and its commands, so that the
# manual page and --help never disagree. It lands where an install puts it,
# beside it compressed, as installs have it.
set(TORVIN_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/torvin.1)
add_custom_command(
  OUTPUT ${TORVIN_MAN_PAGE} ${TORVIN_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -DTORVIN=$<TARGET_FILE:torvin> -DOUTPUT=${TORVIN_MAN_PAGE} -DVERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/HelpToMan.cmake
  DEPENDS torvin ${CMAKE_CURRENT_SOURCE_DIR}/HelpToMan.cmake
  COMMENT "Writing the torvin manual page from its --help texts")
add_custom_target(torvin_man ALL DEPENDS ${TORVIN_MAN_PAGE} ${TORVIN_MAN_PAGE}.gz)
