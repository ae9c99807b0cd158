# The JEP106 table generator: names with quoting and list syntax come through
# intact, and a malformed file stops the build with the line at fault.
set(generator ${CMAKE_SOURCE_DIR}/vpd/GenerateJedecTable.cmake)
set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/jedec-generator)

set(generatedNames ${CMAKE_CURRENT_BINARY_DIR}/GeneratedNames.cpp)
add_custom_command(
  OUTPUT ${generatedNames}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${fixtures}/names.tsv -DOUTPUT=${generatedNames} -P ${generator}
  DEPENDS ${fixtures}/names.tsv ${generator}
  VERBATIM)
add_executable(jedec_generator_tests ${fixtures}/GeneratedNamesTest.cpp ${generatedNames})
target_include_directories(jedec_generator_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(jedec_generator_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(jedec_generator_tests)

# file | what the generator must say about it
set(malformedCases
  "header.tsv|header.tsv:1: expected the header line"
  "extra-field.tsv|extra-field.tsv:2: expected bank<TAB>code<TAB>name"
  "bank-8.tsv|bank-8.tsv:2: bank 8 outside 1-7"
  "code-0.tsv|code-0.tsv:2: code 0 outside 1-126"
  "code-127.tsv|code-127.tsv:2: code 127 outside 1-126"
  "duplicate.tsv|duplicate.tsv:3: bank 2 code 5 given twice"
  "not-ascii.tsv|not-ascii.tsv:2: name holds a character outside printable ASCII"
  "long-name.tsv|long-name.tsv:2: name longer than 46 characters")
foreach(case IN LISTS malformedCases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 expected)
  # CMake wraps long error messages at blanks.
  string(REPLACE " " "[ \n]+" expected "${expected}")
  add_test(NAME JedecTableGenerator.Refuses.${file}
           COMMAND ${CMAKE_COMMAND} -DINPUT=${fixtures}/malformed/${file}
                   -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/refused.cpp -P ${generator})
  set_tests_properties(JedecTableGenerator.Refuses.${file} PROPERTIES
                       PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
