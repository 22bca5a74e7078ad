# scripts/install and scripts/install --uninstall in a home folder of the test's own, which already holds
# what a user has: presets and defaults in the settings folder, the Standalone's settings, another
# plug-in. Run with -DMODE=install (installs and checks every piece is where hosts and desktops look) or
# -DMODE=uninstall (removes it and checks exactly that went). -DSOURCE, -DBUILD and -DHOME name the
# source tree, the build folder and the home folder; -DCLAP_INFO the CLAP host that checks the CLAP.

set (settings "${HOME}/.config/Application Support/vorralune/brakkel")
set (users_files
    "${settings}/User presets/My Stutter.xml"
    "${settings}/.mididefault"
    "${HOME}/.config/brakkel.settings"
    "${HOME}/.lv2/other.lv2/manifest.ttl")
set (app_id com.vorralune.brakkel)
set (installed_files
    .vst3/brakkel.vst3/Contents/x86_64-linux/brakkel.so
    .vst3/brakkel.vst3/Contents/Resources/moduleinfo.json
    .lv2/brakkel.lv2/manifest.ttl
    .lv2/brakkel.lv2/dsp.ttl
    .lv2/brakkel.lv2/ui.ttl
    .lv2/brakkel.lv2/libbrakkel.so
    .lv2/brakkel.lv2/presets.ttl
    .clap/brakkel.clap
    .local/bin/brakkel
    .local/bin/brakkel-render
    .local/share/applications/${app_id}.desktop
    .local/share/icons/hicolor/scalable/apps/${app_id}.svg
    .local/share/man/man1/brakkel.1.gz
    .local/share/man/man1/brakkel-render.1.gz
    .local/share/brakkel/source/brakkel-${VERSION}-source.tar.xz)
set (manifest "${HOME}/.local/share/brakkel/install-manifest")

# The factory programs as VST3 presets, in the user's VST3 preset folder: every one the build made.
file (GLOB_RECURSE vst3_presets RELATIVE "${BUILD}/presets/vst3" "${BUILD}/presets/vst3/*.vstpreset")
if (NOT vst3_presets)
    message (FATAL_ERROR "the build made no VST3 presets in ${BUILD}/presets/vst3")
endif()
list (LENGTH vst3_presets programs) # one for every factory program
foreach (preset IN LISTS vst3_presets)
    list (APPEND installed_files ".vst3/presets/vorralune/brakkel/${preset}")
endforeach()

function (run_install)
    execute_process (
        COMMAND ${CMAKE_COMMAND} -E env "HOME=${HOME}" --unset=XDG_DATA_HOME "BRAKKEL_BUILD_DIR=${BUILD}"
                "${SOURCE}/scripts/install" ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "scripts/install ${ARGN} failed (${result}):\n${output}")
    endif()
    message (STATUS "${output}")
endfunction()

function (expect_users_files_untouched)
    foreach (file IN LISTS users_files)
        if (NOT EXISTS "${file}")
            message (FATAL_ERROR "the user's ${file} is gone")
        endif()
        file (READ "${file}" content)
        if (NOT content STREQUAL "# the user's own\n")
            message (FATAL_ERROR "the user's ${file} was changed")
        endif()
    endforeach()
endfunction()

if (MODE STREQUAL "install")
    file (REMOVE_RECURSE "${HOME}")
    foreach (file IN LISTS users_files)
        file (WRITE "${file}" "# the user's own\n")
    endforeach()

    run_install()

    foreach (file IN LISTS installed_files)
        if (NOT EXISTS "${HOME}/${file}")
            message (FATAL_ERROR "~/${file} was not installed")
        endif()
    endforeach()

    include ("${CMAKE_CURRENT_LIST_DIR}/SourceArchiveCheck.cmake")
    expect_source_archive ("${HOME}/.local/share/brakkel/source/brakkel-${VERSION}-source.tar.xz" "${VERSION}")

    include ("${CMAKE_CURRENT_LIST_DIR}/ClapInfoCheck.cmake")
    expect_clap_info ("${HOME}/.clap/brakkel.clap" "${VERSION}" ${programs})

    # The desktop starts the Standalone by its full path, ~/.local/bin being on the PATH or not.
    file (STRINGS "${HOME}/.local/share/applications/${app_id}.desktop" exec REGEX "^Exec=")
    if (NOT exec STREQUAL "Exec=\"${HOME}/.local/bin/brakkel\"")
        message (FATAL_ERROR "the desktop entry says ${exec}")
    endif()

    execute_process (COMMAND "${HOME}/.local/bin/brakkel-render" --help RESULT_VARIABLE result OUTPUT_QUIET)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "the installed brakkel-render does not run")
    endif()

    # Installing again replaces the install, and still lists exactly what is there.
    run_install()
    file (STRINGS "${manifest}" listed REGEX "^file ")
    list (LENGTH listed count)
    list (LENGTH installed_files expected)
    math (EXPR expected "${expected} + 2") # the copyright and the changelog
    if (NOT count EQUAL expected)
        message (FATAL_ERROR "the manifest lists ${count} files, not ${expected}:\n${listed}")
    endif()

    expect_users_files_untouched()
elseif (MODE STREQUAL "uninstall")
    file (STRINGS "${manifest}" listed)
    run_install (--uninstall)

    # Every file goes; a folder it made goes too, unless something else has been put in it since (the
    # plug-ins and hosts that ran meanwhile write their own files under ~/.local/share and ~/.config).
    foreach (line IN LISTS listed)
        string (REGEX REPLACE "^(file|folder) " "" path "${line}")
        file (GLOB left "${path}/*")
        if ((line MATCHES "^file " AND EXISTS "${path}") OR (IS_DIRECTORY "${path}" AND NOT left))
            message (FATAL_ERROR "${path} is still there after --uninstall")
        endif()
    endforeach()

    foreach (gone "${manifest}" "${HOME}/.vst3" "${HOME}/.clap" "${HOME}/.local/bin" "${HOME}/.lv2/brakkel.lv2")
        if (EXISTS "${gone}")
            message (FATAL_ERROR "${gone} is still there after --uninstall")
        endif()
    endforeach()

    expect_users_files_untouched()
else()
    message (FATAL_ERROR "MODE is install or uninstall")
endif()
