# Checks that every code sample of docs/framework.md is a verbatim quote of
# an example that `make check` builds: each ```cpp or ```cmake block must
# follow a line "<!-- quote: examples/PATH -->" and appear, unchanged, in
# that file. Other blocks may be quotes too (an example's expected output).
#
#   cmake -DSOURCE_DIR=... -P cmake/CheckGuideQuotes.cmake
#
# The guide is read as one string (no CMake lists), since code is full of
# semicolons.
cmake_minimum_required(VERSION 3.20)
set(guide_path "${SOURCE_DIR}/docs/framework.md")
file(READ "${guide_path}" guide)

set(marker "<!-- quote: ")
set(errors 0)
set(quotes 0)
set(code_quotes 0)
set(position 0)
while(TRUE)
  string(SUBSTRING "${guide}" ${position} -1 rest)
  string(FIND "${rest}" "${marker}" found)
  if(found EQUAL -1)
    break()
  endif()
  math(EXPR position "${position} + ${found}")
  string(SUBSTRING "${guide}" ${position} -1 rest)
  string(LENGTH "${marker}" marker_length)
  string(SUBSTRING "${rest}" ${marker_length} -1 rest)
  string(FIND "${rest}" " -->" path_end)
  string(SUBSTRING "${rest}" 0 ${path_end} quoted_path)
  # The block opens on the next line and closes at the next fence.
  string(FIND "${rest}" "\n```" open)
  string(FIND "${rest}" "\n\n" gap)
  if(open EQUAL -1 OR (NOT gap EQUAL -1 AND gap LESS open))
    message(SEND_ERROR "${guide_path}: the quote of ${quoted_path} is not followed by a code block")
    math(EXPR errors "${errors} + 1")
    math(EXPR position "${position} + 1")
    continue()
  endif()
  math(EXPR after_open "${open} + 4")
  string(SUBSTRING "${rest}" ${after_open} -1 block)
  string(FIND "${block}" "\n" line_end)
  string(SUBSTRING "${block}" 0 ${line_end} language)
  if(language MATCHES "^(cpp|c\\+\\+|cmake|c)$")
    math(EXPR code_quotes "${code_quotes} + 1")
  endif()
  math(EXPR line_end "${line_end} + 1")
  string(SUBSTRING "${block}" ${line_end} -1 block)
  string(FIND "${block}" "```" close)
  string(SUBSTRING "${block}" 0 ${close} block)
  math(EXPR quotes "${quotes} + 1")

  if(NOT EXISTS "${SOURCE_DIR}/${quoted_path}")
    message(SEND_ERROR "${guide_path}: quotes ${quoted_path}, which does not exist")
    math(EXPR errors "${errors} + 1")
  else()
    file(READ "${SOURCE_DIR}/${quoted_path}" source)
    string(FIND "${source}" "${block}" at)
    if(at EQUAL -1)
      string(SUBSTRING "${block}" 0 60 start)
      message(SEND_ERROR "${guide_path}: the block quoted from ${quoted_path} is not in it as written "
                         "(it starts: ${start})")
      math(EXPR errors "${errors} + 1")
    endif()
  endif()
  math(EXPR position "${position} + 1")
endwhile()

# No code block goes unchecked.
string(REGEX MATCHALL "\n```(cpp|c\\+\\+|cmake|c)\n" blocks "${guide}")
list(LENGTH blocks block_count)
if(NOT block_count EQUAL code_quotes)
  message(SEND_ERROR "${guide_path}: ${block_count} code blocks, but ${code_quotes} of them are quotes of an example")
  math(EXPR errors "${errors} + 1")
endif()
if(errors GREATER 0)
  message(FATAL_ERROR "${errors} code sample(s) of the guide are not what the examples hold")
endif()
message(STATUS "${guide_path}: all ${quotes} code samples are quotes of the examples")
