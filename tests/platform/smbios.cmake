# The SMBIOS library and the profile's smbios section. Some tests compare with
# dmidecode, the field's reference reader of these tables.
find_program(SPFW_DMIDECODE dmidecode PATHS /usr/sbin /sbin)

add_library(smbios_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosWalk.cpp
)
target_link_libraries(smbios_test_support PUBLIC smbios torvincore GTest::gtest)
target_compile_definitions(smbios_test_support PUBLIC
  SPFW_SMBIOS_DATA="${SPFW_TEST_DATA}/smbios"
  SPFW_DMIDECODE="${SPFW_DMIDECODE}"
)

add_executable(smbios_library_tests
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosWalkTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosDumpFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosFileAccessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmbiosRealTablesTest.cpp
)
target_link_libraries(smbios_library_tests PRIVATE smbios_test_support GTest::gtest_main)
gtest_discover_tests(smbios_library_tests)

add_executable(smbios_section_tests ${CMAKE_CURRENT_LIST_DIR}/SmbiosSectionTest.cpp)
target_link_libraries(smbios_section_tests PRIVATE smbios_test_support torvinprofile GTest::gtest_main)
gtest_discover_tests(smbios_section_tests)
