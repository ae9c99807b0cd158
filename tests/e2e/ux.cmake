# The command line as a person and a packager meet it: output formats,
# progress, live neighbours, profile capture, install and package.
add_executable(e2e_ux_tests
  ${CMAKE_CURRENT_LIST_DIR}/UxSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveNeighboursTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MofOutputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileCaptureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableOutputTest.cpp
)
target_link_libraries(e2e_ux_tests PRIVATE spfw_test_support torvin_cli GTest::gtest_main)
target_compile_definitions(e2e_ux_tests PRIVATE
  SPFW_BUILD_DIR="${CMAKE_BINARY_DIR}"
  SPFW_CMAKE="${CMAKE_COMMAND}"
  SPFW_CPACK="${CMAKE_CPACK_COMMAND}")
# The install and package tests read what the whole build made.
add_dependencies(e2e_ux_tests torvin_man)
gtest_discover_tests(e2e_ux_tests)
