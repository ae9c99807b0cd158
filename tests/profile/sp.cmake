# The sp section of a profile.
add_executable(sp_section_tests ${CMAKE_CURRENT_LIST_DIR}/sp_section_test.cpp)
target_link_libraries(sp_section_tests PRIVATE torvinprofile GTest::gtest_main)
gtest_discover_tests(sp_section_tests NO_PRETTY_VALUES)
