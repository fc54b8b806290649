# Warnings for our own targets only (JUCE's sources stay quiet).
add_library(quvex_warnings INTERFACE)
target_compile_options(quvex_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(QUVEX_WERROR)
  target_compile_options(quvex_warnings INTERFACE -Werror)
endif()
