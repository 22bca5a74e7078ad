# brakkel as a CLAP: brakkel.clap beside the other formats, built from the same shared code by the
# vendored clap-juce-extensions wrapper.
#
# The wrapper's own helper would link its extensions into the shared code's public interface, which puts
# the CLAP headers on every file that links it (and compiles JUCE again for them). Only the wrapper and the
# processor need them, so the CLAP target is made as the helper makes one for a prebuilt plug-in library,
# and the processor's layer alone sees the extensions.
set (BRAKKEL_CLAP_ID "com.vorralune.brakkel")

add_subdirectory ("${CMAKE_SOURCE_DIR}/vendor/clap-juce-extensions" clap-juce-extensions EXCLUDE_FROM_ALL)

# Their headers are someone else's: what a compiler finds to say about them is not ours to mend.
foreach (library clap_juce_extensions clap clap-helpers)
    get_target_property (folders ${library} INTERFACE_INCLUDE_DIRECTORIES)
    set_target_properties (${library} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${folders}")
endforeach()

# The wrapper adds events to its note buffer at their time and sets each parameter when its event comes:
# the processor splits the block at both (see BrakkelAudioProcessor), so the wrapper itself never cuts a
# block, which would hand every piece the block's first position.
clap_juce_extensions_plugin_jucer (
    TARGET brakkel
    TARGET_PATH brakkel
    PLUGIN_BINARY_NAME brakkel
    PLUGIN_VERSION "${PROJECT_VERSION}"
    CLAP_ID "${BRAKKEL_CLAP_ID}"
    CLAP_FEATURES audio-effect glitch stereo
    CLAP_MANUAL_URL ""
    CLAP_SUPPORT_URL ""
    CLAP_PROCESS_EVENTS_RESOLUTION_SAMPLES 0
    CLAP_USE_JUCE_PARAMETER_RANGES OFF
    # The factory programs for hosts' preset browsers (plugin/ClapPresetDiscovery.cpp).
    CLAP_SUPPORTS_CUSTOM_FACTORY 1)

# brakkel_CLAP compiles the wrapper as JUCE compiles its own format wrappers: with the shared code's include
# folders and its public definitions (the JucePlugin_ ones), and links it with nothing left undefined.
target_include_directories (brakkel_CLAP PRIVATE $<TARGET_PROPERTY:brakkel,INCLUDE_DIRECTORIES>)
target_link_libraries (brakkel_CLAP PRIVATE brakkel_juce_config)
brakkel_link_layers (brakkel_CLAP plugin)
target_link_options (brakkel_CLAP PRIVATE "-Wl,--no-undefined")
# It goes where the other formats go: <artefacts>/CLAP/brakkel.clap.
get_target_property (brakkel_artefacts brakkel LIBRARY_OUTPUT_DIRECTORY)
set_target_properties (brakkel_CLAP PROPERTIES
    CXX_STANDARD 20
    LIBRARY_OUTPUT_DIRECTORY "${brakkel_artefacts}/CLAP"
    JUCE_PLUGIN_ARTEFACT_FILE "${brakkel_artefacts}/CLAP/brakkel.clap")

# The processor asks the wrapper for what only a CLAP host gives (the events' sample times, the transport
# as the host sent it); in the other formats these calls never come.
target_link_libraries (brakkel_plugin PRIVATE clap_juce_extensions)
target_compile_definitions (brakkel_plugin PRIVATE BRAKKEL_CLAP_ID="${BRAKKEL_CLAP_ID}")
target_link_libraries (brakkel PRIVATE $<LINK_ONLY:clap_juce_extensions>)
