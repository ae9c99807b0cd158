# Writes the C++ JEP106 manufacturer table from jep106.tsv.
# Usage: cmake -DINPUT=jep106.tsv -DOUTPUT=JedecManufacturerTable.cpp -P GenerateJedecTable.cmake
cmake_minimum_required(VERSION 3.25)

set(bankCount 7)
set(codeCount 126)
set(maxNameLength 46)

function(fail lineNumber what)
  message(FATAL_ERROR "${INPUT}:${lineNumber}: ${what}")
endfunction()

file(READ "${INPUT}" content)
# Square brackets and semicolons would be taken as list syntax once the text is
# split into lines; they travel as control characters until a name is written.
string(ASCII 1 semicolonMark)
string(ASCII 2 openMark)
string(ASCII 3 closeMark)
string(REPLACE ";" "${semicolonMark}" content "${content}")
string(REPLACE "[" "${openMark}" content "${content}")
string(REPLACE "]" "${closeMark}" content "${content}")
string(REGEX REPLACE "\n$" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

list(POP_FRONT lines header)
if(NOT header STREQUAL "bank\tcode\tname")
  fail(1 "expected the header line bank<TAB>code<TAB>name")
endif()

set(lineNumber 1)
foreach(line IN LISTS lines)
  math(EXPR lineNumber "${lineNumber} + 1")
  if(NOT line MATCHES "^([0-9]+)\t([0-9]+)\t([^\t]+)$")
    fail(${lineNumber} "expected bank<TAB>code<TAB>name")
  endif()
  set(bank ${CMAKE_MATCH_1})
  set(code ${CMAKE_MATCH_2})
  set(name "${CMAKE_MATCH_3}")
  if(bank LESS 1 OR bank GREATER bankCount)
    fail(${lineNumber} "bank ${bank} outside 1-${bankCount}")
  endif()
  if(code LESS 1 OR code GREATER codeCount)
    fail(${lineNumber} "code ${code} outside 1-${codeCount}")
  endif()
  math(EXPR bank "${bank}")
  math(EXPR code "${code}")
  if(DEFINED entry_${bank}_${code})
    fail(${lineNumber} "bank ${bank} code ${code} given twice")
  endif()
  string(REPLACE "${semicolonMark}" ";" name "${name}")
  string(REPLACE "${openMark}" "[" name "${name}")
  string(REPLACE "${closeMark}" "]" name "${name}")
  if(name MATCHES "[^ -~]")
    fail(${lineNumber} "name holds a character outside printable ASCII")
  endif()
  string(LENGTH "${name}" nameLength)
  if(nameLength GREATER maxNameLength)
    fail(${lineNumber} "name longer than ${maxNameLength} characters")
  endif()
  string(REPLACE "\\" "\\\\" name "${name}")
  string(REPLACE "\"" "\\\"" name "${name}")
  set(entry_${bank}_${code} "\"${name}\"")
endforeach()

set(body "")
foreach(bank RANGE 1 ${bankCount})
  string(APPEND body "    {{  // bank ${bank}\n")
  foreach(code RANGE 1 ${codeCount})
    if(DEFINED entry_${bank}_${code})
      string(APPEND body "        ${entry_${bank}_${code}},\n")
    else()
      string(APPEND body "        nullptr,\n")
    endif()
  endforeach()
  string(APPEND body "    }},\n")
endforeach()

file(WRITE "${OUTPUT}" "// Generated from jep106.tsv by GenerateJedecTable.cmake; edit the TSV instead.
#include \"vpd/JedecManufacturerTable.h\"

namespace spfirmwarevpd {

const JedecTable JedecManufacturerTable = {{
${body}}};

}  // namespace spfirmwarevpd
")
