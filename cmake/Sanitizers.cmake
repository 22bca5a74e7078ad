# One switch puts the whole build (JUCE included) under ASan and UBSan.
if (BRAKKEL_SANITIZERS)
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
endif()
