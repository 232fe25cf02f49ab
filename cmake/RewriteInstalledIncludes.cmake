# Run at install time: the installed headers include one another as
# "tarnwick/core/check.h" rather than "core/check.h", so that a program puts
# only the install's include/ on its path and its own headers of the same
# names (a world/world.h of its own, say) cannot stand in for the library's.
# HEADER_DIR: the installed include/tarnwick folder; FOLDERS: the installed
# header folders, separated by '|'.
file(GLOB_RECURSE headers "${HEADER_DIR}/*.h")
foreach(header IN LISTS headers)
  file(READ "${header}" text)
  string(REGEX REPLACE "#include \"((${FOLDERS})/[^\"]+)\"" "#include \"tarnwick/\\1\"" rewritten "${text}")
  if(NOT rewritten STREQUAL text)
    file(WRITE "${header}" "${rewritten}")
  endif()
endforeach()
