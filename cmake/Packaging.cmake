# The install tree has the layout of the build tree (tools/torvin/InstallLayout.h):
#   bin/torvin
#   lib/libtorvincore.so, libsmbios.so, libspdriver.so, libspdriver_freeipmi.so (not on Windows)
#   lib/torvin/plugins/spfirmwarevpd.pi.so
#   share/torvin/schema, share/torvin/profiles, share/man/man1/torvin.1.gz
# Every RPATH is relative to the file, so the tree works wherever it is put:
# an install prefix, a Debian package's /usr, or a folder it was unpacked to.

set_target_properties(torvin PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(torvincore smbios spdriver PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(spfirmwarevpd.pi PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
set(spfw_shipped torvin torvincore smbios spdriver spfirmwarevpd.pi)
if(TARGET spdriver_freeipmi)
  # libspdriver loads its FreeIPMI module from its own folder.
  set_target_properties(spdriver_freeipmi PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS spdriver_freeipmi LIBRARY DESTINATION lib)
  list(APPEND spfw_shipped spdriver_freeipmi)
endif()
# The build tree has the install's layout, so what is shipped is linked with
# its install RPATH from the start: CMake's build RPATH would otherwise be
# padded with empty entries (room for the install's to be written over it),
# and the loader tries every library in the working folder for each of them.
set_target_properties(${spfw_shipped} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS torvin RUNTIME DESTINATION bin)
install(TARGETS torvincore smbios spdriver LIBRARY DESTINATION lib)
install(TARGETS spfirmwarevpd.pi LIBRARY DESTINATION lib/torvin/plugins)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/ DESTINATION share/torvin/schema FILES_MATCHING PATTERN "*.mof")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/profiles/ DESTINATION share/torvin/profiles)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/cli.md ${CMAKE_SOURCE_DIR}/docs/profiles.md
        DESTINATION share/doc/spfirmwarevpd)

if(WIN32)
  # torvin.exe finds DLLs beside itself: the project's go to bin (the default
  # for a DLL), and so does the compiler's runtime. No manual page, no Debian
  # package.
  if(MINGW)
    install(FILES ${spfw_runtime_dlls} DESTINATION bin)
  endif()
  return()
endif()

# Manual pages are installed compressed, as Debian has them.
install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/torvin.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spfirmwarevpd)
set(CPACK_PACKAGE_VENDOR "spfirmwarevpd")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware and FRU vital product data of a server, as CIM instances")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "torvin runs the spfirmwarevpd plug-in against this machine, a dmidecode dump of another, or a\n"
    "simulated server described in a profile, and prints the firmware (system BIOS, service\n"
    "processor, diagnostics) and field-replaceable parts it reports as a table, JSON or MOF.")
set(SPFW_PACKAGE_MAINTAINER "spfirmwarevpd developers <spfirmwarevpd@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPFW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# As Debian ships binaries: without their debugging information.
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the packages of every library the binaries link
# (libc6, libstdc++6, libgcc-s1, and whatever else is linked), with the
# versions their symbols need; the project's own libraries are found here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
include(CPack)
