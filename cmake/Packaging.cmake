# The install tree has the layout of the build tree (tools/torvin/run/InstallLayout.h):
#   bin/torvin
#   lib/torvin/libspdriver_freeipmi.so, the private library (cmake/PrivateLibrary.cmake); torvin carries
#     the platform libraries, which Windows installs as DLLs beside torvin.exe
#   lib/torvin/plugins/spfirmwarevpd.pi.so
#   share/torvin/schema, share/torvin/profiles, share/man/man1/torvin.1.gz
#   what a fleet needs (cmake/FleetFiles.cmake; not on Windows)
# The programs and libraries install themselves where they are declared.

install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/ DESTINATION share/torvin/schema FILES_MATCHING PATTERN "*.mof")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/profiles/ DESTINATION share/torvin/profiles)
# The README links to docs/*.md: they keep that place beside it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/spfirmwarevpd)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/spfirmwarevpd/docs FILES_MATCHING PATTERN "*.md")

if(WIN32)
  # torvin.exe finds DLLs beside itself: the project's go to bin (the default
  # for a DLL), and so does the compiler's runtime. No manual page, no Debian
  # package.
  if(MINGW)
    install(FILES ${spfw_runtime_dlls} DESTINATION bin)
  endif()
  return()
endif()

# The manual page installs itself (tools/torvin/ManPage.cmake): its FILES name the prefix.
include(${CMAKE_SOURCE_DIR}/cmake/FleetFiles.cmake)

set(SPFW_DEBIAN_MAINTAINER "spfirmwarevpd developers <spfirmwarevpd@example.org>"
    CACHE STRING "The Maintainer field of the Debian package and the author of its changelog entries")

# Debian wants every package's copyright file and its changelog, compressed
# like a manual page, in its documentation folder.
set(spfw_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in ${spfw_changelog} @ONLY)
execute_process(COMMAND gzip -9n -c ${spfw_changelog} OUTPUT_FILE ${spfw_changelog}.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${spfw_changelog}.gz
        DESTINATION share/doc/spfirmwarevpd)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spfirmwarevpd)
set(CPACK_PACKAGE_VENDOR "spfirmwarevpd")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware and FRU vital product data of a server, as CIM instances")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "torvin runs the spfirmwarevpd plug-in against this machine, a dmidecode dump\n"
    "of another, or a simulated server described in a profile, and prints the\n"
    "firmware (system BIOS, service processor, diagnostics) and field-replaceable\n"
    "parts it reports as a table, JSON or MOF.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPFW_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# As Debian ships binaries: without their debugging information.
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the packages of every library the binaries link
# (libc6, libstdc++6, libgcc-s1, and whatever else is linked), with the
# versions their symbols need; the project's own libraries are found here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/${SPFW_PRIVATE_LIBRARY_DIR})
include(CPack)
