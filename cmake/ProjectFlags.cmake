# Project-wide strictness, linked by every target of ours.
add_library(zelmora_flags INTERFACE)
target_compile_options(zelmora_flags INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
# CI turns warnings into errors so that the build stays warning-free; a user's build only shows them.
option(ZELMORA_WERROR "Treat compiler warnings as errors" OFF)
if(ZELMORA_WERROR)
  target_compile_options(zelmora_flags INTERFACE -Werror)
endif()
target_compile_definitions(zelmora_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# Sources are globbed; AUTOMOC on Ninja does not notice a header added to an existing build. When the
# file list changes, drop the autogen step's output stamp so that the next build runs it again.
function(zelmora_autogen_follows_sources target sources)
  list(SORT sources)
  string(JOIN "\n" listing ${sources})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${stamp})
    file(READ ${stamp} previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE ${stamp} "${listing}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
