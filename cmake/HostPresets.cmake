# The factory programs as presets in the hosts' own preset browsers, made at build time from the program
# list in the shared code by brakkel-presets (tools/presets): every program there becomes a preset, and
# nothing here names one. The tool is part of the build, not of an install.
set (presets_source "${CMAKE_SOURCE_DIR}/tools/presets")

# It needs the factory programs and the parameter table, nothing of the plug-in above them.
add_library (brakkel_presets STATIC "${presets_source}/HostPresets.cpp")
brakkel_fence (brakkel_presets SEES engine state)
brakkel_use_juce (brakkel_presets)
target_include_directories (brakkel_presets PUBLIC "${presets_source}")

add_executable (brakkel-presets "${presets_source}/Main.cpp")
brakkel_fence (brakkel-presets SEES state)
brakkel_use_juce (brakkel-presets)
brakkel_link_layers (brakkel-presets state)
target_link_libraries (brakkel-presets PRIVATE brakkel_presets)

# LV2: JUCE's helper writes the bundle's manifest after every link, and the presets join it right after
# (a target's post-build steps run in the order they were added), so they survive every rebuild. A changed
# generator relinks the bundle, so that the step runs again.
add_dependencies (brakkel_LV2 brakkel-presets)
set_property (TARGET brakkel_LV2 APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:brakkel-presets>")
add_custom_command (TARGET brakkel_LV2 POST_BUILD
    COMMAND brakkel-presets lv2 "$<TARGET_FILE_DIR:brakkel_LV2>"
    VERBATIM)

# VST3: the .vstpreset files, kept in the build tree until they are installed into a VST3 preset folder.
set (BRAKKEL_VST3_PRESETS_DIR "${CMAKE_BINARY_DIR}/presets/vst3")
add_custom_command (
    OUTPUT "${CMAKE_BINARY_DIR}/presets/vst3.stamp"
    COMMAND brakkel-presets vst3 "${BRAKKEL_VST3_PRESETS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/presets/vst3.stamp"
    DEPENDS brakkel-presets
    COMMENT "Writing the factory programs as VST3 presets"
    VERBATIM)
add_custom_target (brakkel_vst3_presets ALL DEPENDS "${CMAKE_BINARY_DIR}/presets/vst3.stamp")
