# Project-wide strictness, linked by every target of ours.
add_library(zelmora_flags INTERFACE)
target_compile_options(zelmora_flags INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(zelmora_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# Sources are globbed; AUTOMOC on Ninja does not notice a header added to an existing build, so the
# file list itself becomes an input of the target's autogen step.
function(zelmora_autogen_follows_sources target sources)
  list(SORT sources)
  string(JOIN "\n" listing ${sources})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  file(CONFIGURE OUTPUT ${stamp} CONTENT "${listing}\n")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${stamp})
endfunction()
