# One switch puts the whole build (JUCE included) under ASan and UBSan; another adds libFuzzer's
# coverage to it (Clang only) and builds the fuzz targets.
if (BRAKKEL_SANITIZERS)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
endif()

if (BRAKKEL_TSAN)
    if (BRAKKEL_SANITIZERS)
        message (FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use a build of its own")
    endif()

    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
endif()

if (BRAKKEL_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "BRAKKEL_FUZZ needs Clang (libFuzzer): configure with CC=clang CXX=clang++")
    endif()

    add_compile_options (-fsanitize=fuzzer-no-link)
endif()
