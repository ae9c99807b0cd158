# torvin's own shared libraries and the modules they load are private to it:
# no other package links them, and their names (libsmbios.so) are generic
# enough that another package may own the same name in /usr/lib. So they live
# in a folder of torvin's own, lib/torvin/, as Debian lays out a program's
# private libraries, in the build tree and in an install alike; the plug-ins
# are a folder below it (lib/torvin/plugins/). On Windows a DLL is found
# beside the program that loads it, so there they go to bin/ with torvin.exe.
#
# Every RUNPATH is relative to the file ($ORIGIN), so a tree works wherever it
# is put: the build tree, an install prefix, a Debian package's /usr, or a
# folder it was unpacked to.
set(SPFW_PRIVATE_LIBRARY_DIR lib/torvin)
set(SPFW_PLUGIN_DIR ${SPFW_PRIVATE_LIBRARY_DIR}/plugins)

# A library's calls to its own exported functions are bound when it is linked
# (-Bsymbolic-functions), not looked up by the dynamic loader at their first
# call: nothing replaces a function of these libraries from outside. Data stays
# bound at run time, where torvin's copies of it must win.
function(spfw_bind_own_functions target)
  if(NOT WIN32)
    target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  endif()
endfunction()

# spfw_private_library(<target>): a SHARED or MODULE library of the project,
# built into and installed to the private folder. Libraries it links and
# modules it dlopen()s by their bare name are found beside it.
function(spfw_private_library target)
  spfw_bind_own_functions(${target})
  if(WIN32)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    install(TARGETS ${target} RUNTIME DESTINATION bin LIBRARY DESTINATION bin)
  else()
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SPFW_PRIVATE_LIBRARY_DIR}
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${SPFW_PRIVATE_LIBRARY_DIR})
  endif()
endfunction()

# spfw_plugin(<target>): a plug-in torvin loads from lib/torvin/plugins/.
function(spfw_plugin target)
  spfw_bind_own_functions(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SPFW_PLUGIN_DIR})
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/..")
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${SPFW_PLUGIN_DIR})
endfunction()
