# The MOF instance reader of torvincore, on small texts written in the test.
add_executable(mof_instances_tests ${CMAKE_CURRENT_LIST_DIR}/MofInstancesTest.cpp)
target_link_libraries(mof_instances_tests PRIVATE torvincore GTest::gtest_main)
gtest_discover_tests(mof_instances_tests)
