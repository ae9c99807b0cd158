# Profile text that the JSON reader refuses or that JSON numbers cannot hold.
add_executable(profile_reader_tests ${CMAKE_CURRENT_LIST_DIR}/reader_test.cpp)
target_link_libraries(profile_reader_tests PRIVATE torvinprofile GTest::gtest_main)
gtest_discover_tests(profile_reader_tests)
