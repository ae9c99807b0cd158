# The two halves of a plug-in of the project (spfirmwarevpd, serverinventory).

# spfw_product_core(<name> <platform library>...): <name>_core, the static
# library of the plug-in's sources in the calling folder, compiled once: the
# MODULE hosts load and the unit tests both link it. Its sources see their
# own tree and the host interface (hostinterface/) and nothing else: the
# platform libraries that implement it are linked, never included, and
# CheckProductIncludes.cmake holds the rest of that rule (no include that
# climbs out of the tree) when the build runs.
function(spfw_product_core name)
  set(core ${name}_core)
  add_library(${core} STATIC)
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set(platform "")
  foreach(library IN LISTS ARGN)
    list(APPEND platform $<LINK_ONLY:${library}>)
  endforeach()
  target_link_libraries(${core} PUBLIC host_interface PRIVATE ${platform})

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/product-includes.checked)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DPRODUCT_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -DHOST_INTERFACE_DIR=${PROJECT_SOURCE_DIR}/hostinterface -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckProductIncludes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckProductIncludes.cmake
    COMMENT "Checking that ${name} includes only its own tree and the host interface"
    VERBATIM)
  add_custom_target(${name}_include_check DEPENDS ${stamp})
  add_dependencies(${core} ${name}_include_check)
endfunction()

# spfw_product_module(<name>): <name>.pi, the plug-in library hosts load: all
# of <name>_core behind the system's load notifications, which reach the
# plug-in's load handler through DllMain.cpp on Windows and through the ELF
# constructors of ElfEntry.cpp elsewhere (both in the calling folder).
function(spfw_product_module name)
  if(WIN32)
    add_library(${name}.pi MODULE DllMain.cpp)
  else()
    add_library(${name}.pi MODULE ElfEntry.cpp)
  endif()
  spfw_plugin(${name}.pi)
  target_link_libraries(${name}.pi PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_core>")
endfunction()
