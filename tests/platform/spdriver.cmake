# The SP library and its simulated server, driven through SPLibrary.
add_executable(spdriver_tests
  ${CMAKE_CURRENT_LIST_DIR}/spdriver_dot_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spdriver_server_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spdriver_osric_ipmi_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spdriver_trace_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spdriver_layout_test.cpp
)
target_link_libraries(spdriver_tests PRIVATE spdriver GTest::gtest_main)
gtest_discover_tests(spdriver_tests NO_PRETTY_VALUES)
