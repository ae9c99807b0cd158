# cmake -DTORVIN=path -DOUTPUT=torvin.1 -DVERSION=x.y.z -DPREFIX=/usr [-DGZIP_OUTPUT=file.gz] -P HelpToMan.cmake
# writes OUTPUT, and its gzip-compressed copy to GZIP_OUTPUT (default OUTPUT.gz).
# The page is made of the --help texts of torvin and its commands, so that
# the two never disagree: the main text is the description, each command's
# usage and options a part of OPTIONS, the footer every command shares gives
# EXIT STATUS and ENVIRONMENT. FILES names the files below PREFIX, where the
# page is installed with them.

# troff: a backslash is written \e; a line that starts with . or ' would be a
# request; a hyphen is written \- so that it stays a hyphen (and is searchable).
function(troff_escaped out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(help_text out)
  execute_process(COMMAND ${TORVIN} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "torvin ${ARGN} --help failed: ${rc}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Splits a help text at its footer, which starts with "Exit codes".
function(split_footer text body footer)
  string(FIND "${text}" "\nExit codes" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "a --help text without its exit codes:\n${text}")
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${text}" ${at} -1 after)
  set(${body} "${before}" PARENT_SCOPE)
  set(${footer} "${after}" PARENT_SCOPE)
endfunction()

help_text(main)
split_footer("${main}" main_body footer)
string(FIND "${main_body}" "\nUsage:" usage_at)
string(SUBSTRING "${main_body}" 0 ${usage_at} description)
string(STRIP "${description}" description)
string(FIND "${main_body}" "Subcommands:" commands_at)
string(SUBSTRING "${main_body}" ${commands_at} -1 commands)
string(FIND "${footer}" "\nEnvironment:" environment_at)
string(SUBSTRING "${footer}" 0 ${environment_at} exit_status)
math(EXPR environment_at "${environment_at} + 1")
string(SUBSTRING "${footer}" ${environment_at} -1 environment)
string(REGEX REPLACE "^Exit codes: " "" exit_status "${exit_status}")
string(REGEX REPLACE "^Environment: " "" environment "${environment}")

set(page ".TH TORVIN 1 \"\" \"torvin ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ntorvin \\- run firmware and vital-product-data plug-ins and print the CIM instances they deliver\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n")
string(APPEND page "\\fBtorvin query\\fR [\\fIoptions\\fR] [\\fICLASS\\fR...]\n")
string(APPEND page "\\fBtorvin diff\\fR [\\-\\-format \\fIFORMAT\\fR] \\fIA\\fR \\fIB\\fR\n")
string(APPEND page "\\fBtorvin classes\\fR\n")
string(APPEND page "\\fBtorvin profile check\\fR \\fIFILE\\fR...\n")
string(APPEND page "\\fBtorvin profile capture \\-\\-out\\fR \\fIFILE\\fR [\\fIoptions\\fR]\n")
string(APPEND page "\\fBtorvin \\-V\\fR|\\fB\\-\\-version\\fR\n.fi\n")

troff_escaped(description "${description}")
troff_escaped(commands "${commands}")
string(APPEND page ".SH DESCRIPTION\n${description}\n.PP\n.nf\n${commands}.fi\n")

string(APPEND page ".SH OPTIONS\n")
foreach(command "query" "diff" "classes" "profile;check" "profile;capture")
  help_text(text ${command})
  string(FIND "${text}" "\nExit codes" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${text}" 0 ${at} text)
  endif()
  string(REPLACE ";" " " name "${command}")
  troff_escaped(text "${text}")
  string(APPEND page ".SS \"torvin ${name}\"\n.nf\n${text}\n.fi\n")
endforeach()

# Every class a query can name, with its alias, as `torvin classes` lists them.
execute_process(COMMAND ${TORVIN} classes OUTPUT_VARIABLE classes RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "torvin classes failed: ${rc}")
endif()
troff_escaped(classes "${classes}")
string(APPEND page ".SH CLASSES\nThe classes \\fBtorvin query\\fR takes, by name or by alias, and who serves each:\n.PP\n.nf\n${classes}.fi\n")

help_text(diff_help diff)
split_footer("${diff_help}" unused diff_exit_status)
troff_escaped(exit_status "${exit_status}")
string(REGEX REPLACE "^Exit codes, " "" diff_exit_status "${diff_exit_status}")
troff_escaped(diff_exit_status "${diff_exit_status}")
string(APPEND page ".SH \"EXIT STATUS\"\n${exit_status}\n.PP\n\\fBtorvin diff\\fR exits ${diff_exit_status}\n")
troff_escaped(environment "${environment}")
string(APPEND page ".SH ENVIRONMENT\n${environment}\n")

troff_escaped(prefix "${PREFIX}")
string(APPEND page ".SH FILES\n.TP\n\\fI${prefix}/lib/torvin/plugins/*.pi.so\\fR\nthe plug-ins torvin loads by default: spfirmwarevpd and serverinventory\n")
string(APPEND page ".TP\n\\fI${prefix}/share/torvin/schema/*.mof\\fR\nthe classes built into torvin, as MOF: the start of a schema folder of your own, which \\fBTORVIN_SCHEMA_DIR\\fR makes torvin read instead\n")
string(APPEND page ".TP\n\\fI${prefix}/share/torvin/profiles/*.json\\fR\nthe sample profiles, \\fIdefault.json\\fR among them\n")
string(APPEND page ".TP\n\\fI${prefix}/share/bash\\-completion/completions/torvin\\fR\ncompletion of commands, options and class names for bash\n")
string(APPEND page ".TP\n\\fI${prefix}/share/doc/spfirmwarevpd/\\fR\nthe README and the documents it links to\n")

string(APPEND page ".SH EXAMPLES\n")
string(APPEND page ".TP\n\\fBsudo torvin query\\fR\nthe firmware and parts of this machine, as a table\n")
string(APPEND page ".TP\n\\fBtorvin query \\-\\-profile ${prefix}/share/torvin/profiles/default.json bios vexa\\fR\nthe system BIOS and the Vexa card of the sample server\n")
string(APPEND page ".TP\n\\fBtorvin query \\-\\-smbios\\-dump server.bin \\-\\-format json\\fR\nthe machine whose table \\fBdmidecode \\-\\-dump\\-bin server.bin\\fR wrote, for programs\n")
string(APPEND page ".TP\n\\fBsudo torvin query firmware memory\\fR\nthe firmware of this machine's devices (BIOS, BMC, disks, NVMe, network adapters, ...) and its memory modules\n")
string(APPEND page ".TP\n\\fBtorvin classes\\fR\nthe classes, their aliases and who serves them\n")
string(APPEND page ".TP\n\\fBsudo torvin profile capture \\-\\-out server.json\\fR\na profile of this machine, to replay it elsewhere with \\fB\\-\\-profile\\fR\n")
string(APPEND page ".TP\n\\fBtorvin diff before.json after.json\\fR\nwhat changed between two runs or profiles\n")

string(APPEND page ".SH \"SEE ALSO\"\n\\fBdmidecode\\fR(8), \\fBipmitool\\fR(1), \\fI${prefix}/share/doc/spfirmwarevpd/README.md\\fR\n")
file(WRITE ${OUTPUT} "${page}")
if(NOT GZIP_OUTPUT)
  set(GZIP_OUTPUT ${OUTPUT}.gz)
endif()
get_filename_component(gzip_dir ${GZIP_OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${gzip_dir})
# As Debian compresses manual pages: at the best ratio, without a name or a
# time stamp in the header, so that the same page gives the same bytes.
execute_process(COMMAND gzip -9n -c ${OUTPUT} OUTPUT_FILE ${GZIP_OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
