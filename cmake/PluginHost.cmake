# JUCE with its VST3 and LV2 hosting, compiled once for the programs that load the built bundles as a host
# does: the plug-in host tests and the hosted benchmark. They link JUCE only, never the plug-in's code, so
# everything they know comes from the bundles.
add_library (brakkel_plugin_host STATIC)
target_compile_definitions (brakkel_plugin_host
    PRIVATE
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_MODAL_LOOPS_PERMITTED=1)
target_link_libraries (brakkel_plugin_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# <target>, a JUCE console program, compiles against JUCE's hosting as brakkel_plugin_host does and links it.
function (brakkel_use_plugin_host target)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:brakkel_plugin_host,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:brakkel_plugin_host,COMPILE_DEFINITIONS>)
    target_link_libraries (${target} PRIVATE brakkel_plugin_host)
endfunction()
