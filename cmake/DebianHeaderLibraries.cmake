# The cross build's header-only libraries (Boost, nlohmann-json, CLI11) come
# from the build machine's Debian packages. Those packages' CMake files would
# add /usr/include, and glibc's headers with it, so the targets they define are
# made here over a folder that holds links to the three libraries' folders only.
set(SPFW_DEBIAN_INCLUDE_DIR /usr/include CACHE PATH "Where Debian's libboost-dev, nlohmann-json3-dev and libcli11-dev put their headers")

set(spfw_header_links ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${spfw_header_links})
foreach(dir boost nlohmann CLI)
  if(NOT IS_DIRECTORY ${SPFW_DEBIAN_INCLUDE_DIR}/${dir})
    message(FATAL_ERROR "${SPFW_DEBIAN_INCLUDE_DIR}/${dir} is missing; scripts/install-deps.sh installs it")
  endif()
  file(CREATE_LINK ${SPFW_DEBIAN_INCLUDE_DIR}/${dir} ${spfw_header_links}/${dir} SYMBOLIC)
endforeach()

# Imported targets: their include folder is a system one, so the libraries'
# own warnings stay out of the -Werror build.
foreach(target Boost::headers nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${spfw_header_links})
endforeach()
