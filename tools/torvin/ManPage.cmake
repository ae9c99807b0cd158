# torvin.1, made from the --help texts of torvin and its commands, so that the
# manual page and --help never disagree. It lands where an install puts it,
# beside it compressed, as installs have it; its FILES name the configured
# install prefix.
# An install writes the page again, naming the prefix it installs to (a
# Debian package's /usr, or cmake --install's --prefix).
set(TORVIN_MAN_PAGE ${CMAKE_BINARY_DIR}/share/man/man1/torvin.1)
set(TORVIN_HELP_TO_MAN ${CMAKE_CURRENT_SOURCE_DIR}/HelpToMan.cmake)
add_custom_command(
  OUTPUT ${TORVIN_MAN_PAGE} ${TORVIN_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -DTORVIN=$<TARGET_FILE:torvin> -DOUTPUT=${TORVIN_MAN_PAGE} -DVERSION=${PROJECT_VERSION}
          -DPREFIX=${CMAKE_INSTALL_PREFIX} -P ${TORVIN_HELP_TO_MAN}
  DEPENDS torvin ${TORVIN_HELP_TO_MAN}
  COMMENT "Writing the torvin manual page from its --help texts")
add_custom_target(torvin_man ALL DEPENDS ${TORVIN_MAN_PAGE} ${TORVIN_MAN_PAGE}.gz)

# Installs share/man/man1/torvin.1.gz only, as Debian has manual pages. The
# page written on the way has a folder of its own per destination, removed
# after: a package build and an install at the same time must not write one file.
install(CODE "
  string(MD5 torvin_man_destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -DTORVIN=$<TARGET_FILE:torvin>
                          -DOUTPUT=${CMAKE_BINARY_DIR}/share/man/installed/\${torvin_man_destination}/torvin.1
                          \"-DGZIP_OUTPUT=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1/torvin.1.gz\"
                          \"-DPREFIX=\${CMAKE_INSTALL_PREFIX}\" -DVERSION=${PROJECT_VERSION} -P ${TORVIN_HELP_TO_MAN}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/share/man/installed/\${torvin_man_destination})
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1/torvin.1.gz\")")
