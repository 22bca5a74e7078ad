# Rebuilding JUCE's modules is the slowest part of a clean build; ccache makes the second one cheap.
find_program (BRAKKEL_CCACHE ccache)
if (BRAKKEL_CCACHE)
    set (CMAKE_C_COMPILER_LAUNCHER "${BRAKKEL_CCACHE}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${BRAKKEL_CCACHE}")
endif()
