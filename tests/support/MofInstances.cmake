# The tests' MOF instance reader, which judges torvin's MOF output. Both the
# tests (tests/support) and the fuzz targets (fuzz/FuzzTargets.cmake) include
# this file; the fuzz preset builds no tests.
if(NOT TARGET spfw_mof_instances)
  add_library(spfw_mof_instances STATIC ${CMAKE_CURRENT_LIST_DIR}/MofInstances.cpp)
  target_include_directories(spfw_mof_instances PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(spfw_mof_instances PUBLIC torvincore)
endif()
