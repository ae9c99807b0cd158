# The compiler's runtime DLLs go beside torvin.exe and the project's DLLs, so
# that every module of the process shares one C++ runtime (one heap of
# exceptions, one set of type identities) and Wine or Windows finds it there.
set(spfw_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not ship ${dll}")
  endif()
  list(APPEND spfw_runtime_dlls ${path})
endforeach()

add_custom_target(mingw_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${spfw_runtime_dlls} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMENT "Copying the mingw-w64 runtime DLLs beside torvin.exe")
