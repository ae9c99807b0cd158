# cmake -DPRODUCT_DIR=<a plug-in's folder> -DHOST_INTERFACE_DIR=<hostinterface/>
#       -DSTAMP=<file> -P CheckProductIncludes.cmake
#
# A plug-in's include path holds only its own tree and the host interface. A
# quoted include must name a file in one of the two, by a path that stays inside
# them: no "..", no absolute path. Angle-bracket includes name system and
# third-party headers (the standard library, Boost), which no project folder
# provides.
file(GLOB_RECURSE sources ${PRODUCT_DIR}/*.cpp ${PRODUCT_DIR}/*.h)
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    get_filename_component(sourceDir ${source} DIRECTORY)
    if(name MATCHES "(^|/)\\.\\.(/|$)" OR IS_ABSOLUTE "${name}")
      list(APPEND faults "${source}: \"${name}\" leaves the plug-in's tree")
    elseif(NOT EXISTS ${PRODUCT_DIR}/${name} AND NOT EXISTS ${HOST_INTERFACE_DIR}/${name}
           AND NOT EXISTS ${sourceDir}/${name})
      list(APPEND faults "${source}: \"${name}\" is neither in the plug-in's tree nor in the host interface")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "A plug-in may include only its own tree and the host interface:\n${text}")
endif()
file(TOUCH ${STAMP})
