# QUVEX_SANITIZE: empty, "address,undefined" or "thread". Applied to every target of the tree,
# JUCE's module library included, so that instrumented and plain code never mix.
set(QUVEX_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread)")
if(QUVEX_SANITIZE)
  add_compile_options(-fsanitize=${QUVEX_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${QUVEX_SANITIZE})
endif()
