# cmake -DTORVIN=path -DOUTPUT=torvin.1 -DVERSION=x.y.z -P HelpToMan.cmake
# writes OUTPUT and OUTPUT.gz.
# Each command's --help text becomes a section of the page, kept as printed.

function(help_text out)
  execute_process(COMMAND ${TORVIN} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "torvin ${ARGN} --help failed: ${rc}")
  endif()
  # troff: a backslash is written \e; a line that starts with . or ' would be a request.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(page ".TH TORVIN 1 \"\" \"torvin ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntorvin \\- run firmware and vital-product-data plug-ins and print the CIM instances they deliver\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n")
string(APPEND page "\\fBtorvin query\\fR [\\fIoptions\\fR] [\\fICLASS\\fR...]\n")
string(APPEND page "\\fBtorvin diff\\fR [\\-\\-format \\fIFORMAT\\fR] \\fIA\\fR \\fIB\\fR\n")
string(APPEND page "\\fBtorvin classes\\fR\n")
string(APPEND page "\\fBtorvin profile check\\fR \\fIFILE\\fR...\n")
string(APPEND page "\\fBtorvin profile capture \\-\\-out\\fR \\fIFILE\\fR [\\fIoptions\\fR]\n")
string(APPEND page "\\fBtorvin \\-\\-version\\fR\n.fi\n")

foreach(command "" "query" "diff" "classes" "profile;check" "profile;capture")
  help_text(text ${command})
  if(command STREQUAL "")
    string(APPEND page ".SH DESCRIPTION\n")
  else()
    string(REPLACE ";" " " name "${command}")
    string(TOUPPER "torvin ${name}" name)
    string(APPEND page ".SH \"${name}\"\n")
  endif()
  string(APPEND page ".nf\n${text}.fi\n")
endforeach()

string(APPEND page ".SH FILES\n.nf\n")
string(APPEND page "\\fI<prefix>/lib/torvin/plugins/spfirmwarevpd.pi.so\\fR   the default plug-in\n")
string(APPEND page "\\fI<prefix>/share/torvin/schema/*.mof\\fR   the classes torvin knows\n")
string(APPEND page "\\fI<prefix>/share/torvin/profiles/default.json\\fR   the sample profile used without \\-\\-profile\n")
string(APPEND page ".fi\n.SH \"SEE ALSO\"\n\\fBdmidecode\\fR(8)\n")
file(WRITE ${OUTPUT} "${page}")
# As Debian compresses manual pages: at the best ratio, without a name or a
# time stamp in the header, so that the same page gives the same bytes.
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz COMMAND_ERROR_IS_FATAL ANY)
