# brakkel's code in layers, each a target of its own, from the sound up:
#
#   engine   the sound alone, knowing no plug-in: juce_core, juce_audio_basics and juce_dsp (with the
#            juce_audio_formats it needs), nothing more
#   vrm      the maker's widget toolkit and processor scaffolding (JUCE only)
#   state    the parameter table, the documents, the texts and the factory programs
#   picture  how a glitch is drawn: the scope's colours and the glitch lane painter, which the editor's
#            preview and brakkel-render's picture share
#   editor   the plug-in window
#   plugin   the processor that adapts the engine to hosts
#
# A layer sees its own headers and those of the layers it builds on, and no others: it compiles against a
# folder in the build tree holding links to exactly those folders, so an include that reaches into a layer
# above fails to build. The engine also sees only its JUCE modules.
#
# Everything built on the layers is fenced the same way: the formats, the Standalone, the tools, the
# benchmarks and the tests each name the folders they may include (brakkel_fence) and the layers whose
# objects they link (brakkel_link_layers). JUCE's modules are compiled once, in the plug-in's shared code
# (cmake/BrakkelPlugin.cmake), and everything links them from there.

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

# brakkel_fence (<target> SEES <folders>): <target> includes from those top-level folders of the source tree
# and from no other, through a folder of links of its own.
function (brakkel_fence target)
    cmake_parse_arguments (PARSE_ARGV 1 fence "" "" "SEES")
    brakkel_link_folder ("${BRAKKEL_LAYER_DIR}/${target}" "${CMAKE_SOURCE_DIR}" ${fence_SEES})
    target_include_directories (${target} PRIVATE "${BRAKKEL_LAYER_DIR}/${target}")
endfunction()

# <target> compiles against JUCE as the plug-in's shared code does (its include folders, definitions and
# options) and links JUCE's modules from it.
function (brakkel_use_juce target)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:brakkel,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:brakkel,COMPILE_DEFINITIONS>)
    target_compile_options (${target} PRIVATE $<TARGET_PROPERTY:brakkel,COMPILE_OPTIONS>)
    target_link_libraries (${target} PRIVATE brakkel brakkel_juce_config)
    add_dependencies (${target} brakkel_resources brakkel_uikit_images brakkel_uikit_fonts)
endfunction()

# brakkel_layers_below (<out> <layers>): those layers and every layer they build on.
function (brakkel_layers_below out)
    set (layers)

    foreach (layer ${ARGN})
        if (NOT TARGET brakkel_${layer})
            message (FATAL_ERROR "There is no layer ${layer}")
        endif()

        get_property (below GLOBAL PROPERTY BRAKKEL_LAYER_${layer}_SEES)
        list (APPEND layers ${layer} ${below})
    endforeach()

    list (REMOVE_DUPLICATES layers)
    set (${out} ${layers} PARENT_SCOPE)
endfunction()

# brakkel_link_layers (<target> <layers>): <target> links the objects of those layers and of every layer they
# build on. Only programs and plug-ins link layers; a library built on them leaves it to its programs.
function (brakkel_link_layers target)
    brakkel_layers_below (layers ${ARGN})

    foreach (layer ${layers})
        target_link_libraries (${target} PRIVATE brakkel_${layer})
    endforeach()
endfunction()

# brakkel_add_layer (<name> SEES <layers below>): the object library brakkel_<name> of <name>/*.cpp. Name every
# layer it builds on, directly or not: it sees those and no others.
function (brakkel_add_layer name)
    cmake_parse_arguments (PARSE_ARGV 1 layer "" "" "SEES")
    file (GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.cpp")

    set (target brakkel_${name})
    add_library (${target} OBJECT ${sources})
    set_property (GLOBAL PROPERTY BRAKKEL_LAYER_${name}_SEES ${layer_SEES})
    brakkel_link_folder ("${BRAKKEL_LAYER_DIR}/${name}" "${CMAKE_SOURCE_DIR}" ${name} ${layer_SEES})
    target_include_directories (${target} PRIVATE "${BRAKKEL_LAYER_DIR}/${name}")
    set_target_properties (${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN TRUE
        POSITION_INDEPENDENT_CODE TRUE)
    target_link_libraries (${target} PRIVATE brakkel_juce_config juce::juce_recommended_config_flags
                                             juce::juce_recommended_warning_flags)
endfunction()

# The engine: its JUCE modules' headers only, with their own definitions.
set (BRAKKEL_ENGINE_JUCE_MODULES juce_core juce_audio_basics juce_audio_formats juce_dsp)
brakkel_add_layer (engine)
brakkel_link_folder ("${BRAKKEL_LAYER_DIR}/engine-juce" "${BRAKKEL_JUCE_MODULES}" ${BRAKKEL_ENGINE_JUCE_MODULES})
target_include_directories (brakkel_engine PRIVATE "${BRAKKEL_LAYER_DIR}/engine-juce")

# Every sample of the sound is the same operations in the same order, however a block is cut: no multiply
# fused into an add in one place and not in another. Floating point never traps here, which lets a run's
# selects (a gate open or shut, an envelope at its top) go into vector registers without changing a bit.
if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options (brakkel_engine PRIVATE -ffp-contract=off -fno-trapping-math)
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

# The plug-in's formats hold every layer; each compiles only JUCE's wrapper for its format.
get_target_property (formats brakkel JUCE_ACTIVE_PLUGIN_TARGETS)

foreach (format ${formats})
    brakkel_link_layers (${format} plugin)
endforeach()
