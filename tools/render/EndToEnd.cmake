# Runs brakkel-render as a user would. Called by CTest with RENDER (the program) and WORK (a scratch folder).
file (REMOVE_RECURSE "${WORK}")
file (MAKE_DIRECTORY "${WORK}")

foreach (run a b)
    execute_process (
        COMMAND "${RENDER}" --demo --bars 4 --preset "Beat the Repeats" --seed 7
                -o "${WORK}/${run}.wav" --plot "${WORK}/${run}.png"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "the demo render failed (${result}): ${errors}")
    endif()

    if (NOT output MATCHES "glitches")
        message (FATAL_ERROR "no summary line: ${output}")
    endif()
endforeach()

foreach (kind wav png)
    file (SHA256 "${WORK}/a.${kind}" first)
    file (SHA256 "${WORK}/b.${kind}" second)

    if (NOT first STREQUAL second)
        message (FATAL_ERROR "two renders with the same seed wrote different ${kind} files")
    endif()
endforeach()

# A tempo map in 7/8, the effect following the host's bars.
execute_process (
    COMMAND "${RENDER}" --demo --bars 3 --tempo-map 0:120,2:90 --meter 7/8 --follow-host-bars --seed 7
            -o "${WORK}/map.wav" --plot "${WORK}/map.png"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)

if (NOT result EQUAL 0 OR NOT output MATCHES "with tempo map 0:120,2:90 in 7/8, following host bars")
    message (FATAL_ERROR "the tempo map render gave ${result}: ${output}${errors}")
endif()

# The shaping of a repeat's cycles, set in its own units and the filter by name.
execute_process (
    COMMAND "${RENDER}" --demo --bars 2 --preset "Beat the Repeats" --seed 7 --set repeat_pitch=-1
            --set repeat_decay=30 --set repeat_gate=60 --set filter_mode=low-pass --set filter_frequency=1800
            --set filter_resonance=40 --set filter_sweep=-0.5 -o "${WORK}/shaped.wav"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)

if (NOT result EQUAL 0 OR NOT EXISTS "${WORK}/shaped.wav")
    message (FATAL_ERROR "the shaped render gave ${result}: ${output}${errors}")
endif()

execute_process (
    COMMAND "${RENDER}" --demo --tempo-map 2:120 -o "${WORK}/never.wav"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)

if (NOT result EQUAL 2 OR NOT errors MATCHES "--tempo-map starts at bar 0")
    message (FATAL_ERROR "a map without bar 0 gave exit code ${result} and: ${errors}")
endif()

execute_process (
    COMMAND "${RENDER}" --demo --preset "No Such Program" -o "${WORK}/never.wav"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)

if (NOT result EQUAL 2 OR NOT errors MATCHES "no factory program called \"No Such Program\"")
    message (FATAL_ERROR "an unknown preset gave exit code ${result} and: ${errors}")
endif()

if (EXISTS "${WORK}/never.wav")
    message (FATAL_ERROR "a refused render left an output file")
endif()
