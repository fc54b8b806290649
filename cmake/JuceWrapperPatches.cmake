# Small, documented fixes to JUCE's plug-in wrappers (cmake/juce-*.patch, each explaining its fault). The plug-in
# target compiles a copy of the wrapper patched in the build tree instead of the installed file. A patch must
# apply without fuzz: after a JUCE update, remake it against the new wrapper (or drop it once JUCE has the fix).
#
#   quvex_patch_juce_wrapper(<target> <format> <wrapper file under juce_audio_plugin_client/> <patch file>)
function(quvex_patch_juce_wrapper target format wrapper patch)
  get_target_property(client_sources juce::juce_audio_plugin_client_${format} INTERFACE_SOURCES)
  list(FILTER client_sources INCLUDE REGEX "juce_audio_plugin_client_${format}\\.cpp$")
  list(LENGTH client_sources found)
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "JUCE's ${format} wrapper source was not found among the plug-in client's sources")
  endif()
  get_filename_component(client_dir "${client_sources}" DIRECTORY)
  set(patched_dir "${CMAKE_CURRENT_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
  set(patched "${patched_dir}/${wrapper}")
  get_filename_component(patched_subdir "${patched}" DIRECTORY)
  add_custom_command(OUTPUT "${patched}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${patched_subdir}"
    # The wrappers include "../utility/..." relative to themselves.
    COMMAND ln -sfn "${client_dir}/utility" "${patched_dir}/utility"
    COMMAND patch --quiet --fuzz=0 --force "--output=${patched}" "${client_dir}/${wrapper}" "${patch}"
    DEPENDS "${client_dir}/${wrapper}" "${patch}"
    COMMENT "Patching JUCE's ${format} wrapper (${wrapper})"
    VERBATIM)
  set_source_files_properties(${client_sources} PROPERTIES HEADER_FILE_ONLY TRUE)
  target_sources(${target} PRIVATE "${patched}")
endfunction()
