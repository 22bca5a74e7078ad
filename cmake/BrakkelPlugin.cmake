# The plug-in: JUCE's shared-code target ("brakkel"), which compiles JUCE's modules once in the plug-in's
# configuration, and the format wrappers JUCE makes around it. Every format links it with brakkel's layers
# (cmake/BrakkelLayers.cmake), and so do the tests, the benchmarks and the tools, each with the layers it uses.
set (BRAKKEL_FORMATS VST3 LV2 Standalone)
if (APPLE)
    list (APPEND BRAKKEL_FORMATS AU)
endif()

set (BRAKKEL_LV2_URI "urn:vorralune:brakkel")

juce_add_plugin (brakkel
    PRODUCT_NAME "brakkel"
    COMPANY_NAME "vorralune"
    COMPANY_WEBSITE "https://vorralune.example"
    # A URI: LV2 hosts show it as the author's address, and VST3 hosts as the factory's e-mail.
    COMPANY_EMAIL "mailto:brakkel@vorralune.example"
    VERSION "${PROJECT_VERSION}"
    BUNDLE_ID "com.vorralune.brakkel"
    PLUGIN_MANUFACTURER_CODE Vrln
    PLUGIN_CODE Brkl
    FORMATS ${BRAKKEL_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    AU_EXPORT_PREFIX brakkelAU
    LV2URI "${BRAKKEL_LV2_URI}"
    VST3_CATEGORIES Fx
    AU_MAIN_TYPE kAudioUnitType_MusicEffect)

# JUCE's configuration for everything brakkel compiles, the engine included.
add_library (brakkel_juce_config INTERFACE)
target_compile_definitions (brakkel_juce_config
    INTERFACE
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_compile_definitions (brakkel
    PUBLIC
        # Debian's JUCE defines a fallback URI before the one juce_add_plugin writes, so say it first.
        JucePlugin_LV2URI="${BRAKKEL_LV2_URI}"
        BRAKKEL_VERSION_STRING="${PROJECT_VERSION}")

target_link_libraries (brakkel
    PRIVATE
        brakkel_juce_config
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_audio_formats
        juce::juce_gui_extra
        PkgConfig::BRAKKEL_SYSTEM_IMAGE_LIBS
        brakkel_resources
        brakkel_uikit_images
        brakkel_uikit_fonts
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# brakkel reads MIDI notes, never controllers: the VST3 lists no stand-in parameters for them (JUCE would add
# 2,080, which hosts show in their lists and walk in every block).
target_compile_definitions (brakkel_VST3 PRIVATE JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0)

include (BrakkelLayers)
