# The corresponding source that goes with an install: an archive whose one top folder holds the tree that
# builds brakkel, with its licence. Included by the install and package checks.
function (expect_source_archive archive version)
    if (NOT EXISTS "${archive}")
        message (FATAL_ERROR "the source archive ${archive} is missing")
    endif()

    execute_process (COMMAND tar tJf "${archive}" OUTPUT_VARIABLE listed RESULT_VARIABLE result)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "${archive} is not an xz-compressed tar archive")
    endif()

    foreach (file CMakeLists.txt LICENSE README.md scripts/bootstrap scripts/build engine/GlitchEngine.cpp
                  plugin/BrakkelAudioProcessor.cpp cmake/SourceArchive.cmake)
        string (FIND "${listed}" "brakkel-${version}/${file}\n" at)
        if (at EQUAL -1)
            message (FATAL_ERROR "${archive} lacks brakkel-${version}/${file}:\n${listed}")
        endif()
    endforeach()

    if (listed MATCHES "(^|\n)brakkel-${version}/(build[^/]*|external|\\.git)/")
        message (FATAL_ERROR "${archive} holds build trees or fetched sources:\n${listed}")
    endif()
endfunction()
