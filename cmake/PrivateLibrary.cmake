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
  spfw_private_library_in_build_tree(${target})
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION bin LIBRARY DESTINATION bin)
  else()
    install(TARGETS ${target} LIBRARY DESTINATION ${SPFW_PRIVATE_LIBRARY_DIR})
  endif()
endfunction()

function(spfw_private_library_in_build_tree target)
  spfw_bind_own_functions(${target})
  if(WIN32)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SPFW_PRIVATE_LIBRARY_DIR}
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN")
  endif()
endfunction()

# spfw_platform_library(<name>): the platform libraries torvincore, smbios and
# spdriver. <name> is what the rest of the project links: an INTERFACE target
# that carries the library's headers and, for most targets, the shared library
# <name>_shared (lib<name>.so, <name>.dll) built from its sources.
#
# Most of a run's start-up is the dynamic loader's, and every shared object
# costs it an open, mappings, page faults and symbol look-ups. So on Linux
# torvin carries the platform libraries' code itself (spfw_carry_platform),
# and the modules it loads (the plug-ins, the SP library's FreeIPMI module)
# link none of them: the dynamic loader binds their calls to the symbols
# torvin exports (SPFW_PLATFORM "host"). The shared libraries remain for the
# tests and benchmarks of the build tree, which link them as before; an
# install has none of them. Windows keeps a DLL each: a DLL's imports name
# the DLL that provides them.
function(spfw_platform_library name)
  set_target_properties(${name}_shared PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${name} INTERFACE "$<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:SPFW_PLATFORM>,host>>:${name}_shared>")
  if(WIN32)
    spfw_private_library(${name}_shared)
  else()
    spfw_private_library_in_build_tree(${name}_shared)
  endif()
endfunction()

# spfw_module_of_host(<target>): a module loaded into torvin, which on Linux
# finds the platform libraries' symbols in torvin (see above).
function(spfw_module_of_host target)
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES SPFW_PLATFORM host)
  endif()
endfunction()

# spfw_plugin(<target>): a plug-in torvin loads from lib/torvin/plugins/.
function(spfw_plugin target)
  spfw_bind_own_functions(${target})
  spfw_module_of_host(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${SPFW_PLUGIN_DIR})
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/..")
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${SPFW_PLUGIN_DIR})
endfunction()
