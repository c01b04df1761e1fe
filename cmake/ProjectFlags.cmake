# Project-wide strictness, linked by every target of ours.
add_library(zelmora_flags INTERFACE)
target_compile_options(zelmora_flags INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(zelmora_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)
