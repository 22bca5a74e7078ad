# brakkel's code in layers, each a target of its own, from the sound up:
#
#   engine  the sound alone, knowing no plug-in: juce_core, juce_audio_basics and juce_dsp (with the
#           juce_audio_formats it needs), nothing more
#   vrm     the maker's widget toolkit and processor scaffolding (JUCE only)
#   state   the parameter table, the documents, the texts and the factory programs
#   picture how a glitch is drawn: the scope's colours and the glitch lane painter, which the editor's
#           preview and brakkel-render's picture share
#   editor  the plug-in window
#   plugin  the processor that adapts the engine to hosts
#
# A layer sees its own headers and those of the layers it builds on, and no others: it compiles against a
# folder in the build tree holding links to exactly those folders, so an include that reaches into a layer
# above fails to build. The engine also sees only its JUCE modules. Every layer's objects go into the
# plug-in's shared code, which compiles JUCE once for all of them.

set (BRAKKEL_LAYER_DIR "${CMAKE_BINARY_DIR}/layers")
get_target_property (BRAKKEL_JUCE_MODULES juce_core INTERFACE_JUCE_MODULE_PATH)

# A folder of links named after `entries`, each to `from`/entry.
function (brakkel_link_folder folder from)
    file (MAKE_DIRECTORY "${folder}")

    foreach (entry ${ARGN})
        if (NOT IS_SYMLINK "${folder}/${entry}")
            file (CREATE_LINK "${from}/${entry}" "${folder}/${entry}" SYMBOLIC)
        endif()
    endforeach()
endfunction()

# brakkel_add_layer (<name> SEES <layers below>): the object library brakkel_<name> of <name>/*.cpp.
function (brakkel_add_layer name)
    cmake_parse_arguments (PARSE_ARGV 1 layer "" "" "SEES")
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.cpp")

    set (target brakkel_${name})
    add_library (${target} OBJECT ${sources})
    brakkel_link_folder ("${BRAKKEL_LAYER_DIR}/${name}" "${CMAKE_SOURCE_DIR}" ${name} ${layer_SEES})
    target_include_directories (${target} PRIVATE "${BRAKKEL_LAYER_DIR}/${name}")
    set_target_properties (${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE
        POSITION_INDEPENDENT_CODE TRUE)
    target_link_libraries (${target} PRIVATE brakkel_juce_config juce::juce_recommended_config_flags
                                             juce::juce_recommended_warning_flags)
    target_sources (brakkel PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()

# The engine: its JUCE modules' headers only, with their own definitions.
set (BRAKKEL_ENGINE_JUCE_MODULES juce_core juce_audio_basics juce_audio_formats juce_dsp)
brakkel_add_layer (engine)
brakkel_link_folder ("${BRAKKEL_LAYER_DIR}/engine-juce" "${BRAKKEL_JUCE_MODULES}" ${BRAKKEL_ENGINE_JUCE_MODULES})
target_include_directories (brakkel_engine PRIVATE "${BRAKKEL_LAYER_DIR}/engine-juce")

# Every sample of the sound is the same operations in the same order, however a block is cut: no multiply
# fused into an add in one place and not in another.
if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options (brakkel_engine PRIVATE -ffp-contract=off)
endif()

foreach (module ${BRAKKEL_ENGINE_JUCE_MODULES})
    target_compile_definitions (brakkel_engine PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

# The layers above compile against JUCE as the plug-in's shared code does.
brakkel_add_layer (vrm)
brakkel_add_layer (state SEES engine vrm)
brakkel_add_layer (picture SEES engine)
brakkel_add_layer (editor SEES engine state vrm picture)
brakkel_add_layer (plugin SEES engine state vrm picture editor)

foreach (layer vrm state picture editor plugin)
    target_include_directories (brakkel_${layer} PRIVATE $<TARGET_PROPERTY:brakkel,INCLUDE_DIRECTORIES>)
    target_compile_definitions (brakkel_${layer} PRIVATE $<TARGET_PROPERTY:brakkel,COMPILE_DEFINITIONS>)
    target_compile_options (brakkel_${layer} PRIVATE $<TARGET_PROPERTY:brakkel,COMPILE_OPTIONS>)
    add_dependencies (brakkel_${layer} brakkel_resources brakkel_uikit_images brakkel_uikit_fonts)
endforeach()
