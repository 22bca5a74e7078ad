# What an installed brakkel is, and where each piece goes under the install prefix. The same rules serve
# `cmake --install build` (under /usr/local unless --prefix says otherwise), scripts/install (for one user,
# or the whole system with --system) and the Debian package that scripts/package makes (under /usr).
#
#   lib/vst3/brakkel.vst3                 the VST3 bundle, where hosts look for VST3 plug-ins
#   lib/lv2/brakkel.lv2                   the LV2 bundle, where hosts look for LV2 plug-ins
#   lib/clap/brakkel.clap                 the CLAP plug-in, where hosts look for CLAP plug-ins
#   bin/brakkel, bin/brakkel-render       the Standalone and the offline renderer
#   share/applications, share/icons       the Standalone's desktop entry and icon (freedesktop)
#   share/man/man1                        manual pages; brakkel-render's is made from its --help
#   share/doc/brakkel                     copyright (with the licences) and changelog
#   share/vst3/presets/vorralune/brakkel  the factory programs as VST3 presets
#                                         (scripts/install puts a user's in ~/.vst3/presets)
#   share/brakkel/source                  the corresponding source, brakkel-<version>-source.tar.xz
#
# Nothing here ever writes to the user's presets or settings: those live in the user's configuration
# folder and belong to the user.

set (BRAKKEL_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set (BRAKKEL_GENERATED_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")

get_target_property (BRAKKEL_APP_ID brakkel JUCE_BUNDLE_ID)
get_target_property (BRAKKEL_HOMEPAGE brakkel JUCE_COMPANY_WEBSITE)
get_target_property (BRAKKEL_VENDOR brakkel JUCE_COMPANY_NAME)
get_target_property (BRAKKEL_PRODUCT brakkel JUCE_PRODUCT_NAME)
get_target_property (company_email brakkel JUCE_COMPANY_EMAIL)
string (REGEX REPLACE "^mailto:" "" company_email "${company_email}")
set (BRAKKEL_CONTACT "${BRAKKEL_VENDOR} <${company_email}>")

# Dates in the manual pages and the changelog: the last commit's, so a rebuild of the same source writes
# the same files; the configure time when there is no history.
find_package (Git QUIET)
if (GIT_FOUND)
    execute_process (COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                     WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                     OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if (NOT commit_time)
    string (TIMESTAMP commit_time "%s" UTC)
endif()
set (ENV{SOURCE_DATE_EPOCH} "${commit_time}")
string (TIMESTAMP BRAKKEL_RELEASE_DATE "%Y-%m-%d" UTC)
string (TIMESTAMP BRAKKEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

find_program (BRAKKEL_HELP2MAN help2man)
find_program (BRAKKEL_GZIP gzip)
if (NOT BRAKKEL_HELP2MAN OR NOT BRAKKEL_GZIP)
    message (FATAL_ERROR "help2man and gzip make the manual pages: install them (scripts/bootstrap does).")
endif()

#==============================================================================
# Files made at build time: the manual pages (compressed, as Debian keeps them), the desktop entry and
# the changelog.

set (BRAKKEL_DESKTOP_EXEC brakkel) # scripts/install writes the full path for a user's own install
configure_file ("${BRAKKEL_PACKAGING_DIR}/brakkel.desktop.in"
                "${BRAKKEL_GENERATED_PACKAGING_DIR}/${BRAKKEL_APP_ID}.desktop" @ONLY)
configure_file ("${BRAKKEL_PACKAGING_DIR}/brakkel.1.in" "${BRAKKEL_GENERATED_PACKAGING_DIR}/brakkel.1" @ONLY)
configure_file ("${BRAKKEL_PACKAGING_DIR}/changelog.in" "${BRAKKEL_GENERATED_PACKAGING_DIR}/changelog" @ONLY)

# The copyright file carries the AGPL's text from LICENSE, in Debian's copyright format: every line
# indented by one space, an empty line written as " .".
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/LICENSE")
file (READ "${CMAKE_SOURCE_DIR}/LICENSE" licence_text)
string (REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string (REPLACE "\n" "\n " licence_text " ${licence_text}")
foreach (pass 1 2) # a blank line right after another is only found by a second pass
    string (REGEX REPLACE "\n (\n|$)" "\n .\\1" licence_text "${licence_text}")
endforeach()
set (BRAKKEL_LICENSE_TEXT "${licence_text}")
configure_file ("${BRAKKEL_PACKAGING_DIR}/copyright.in" "${BRAKKEL_GENERATED_PACKAGING_DIR}/copyright" @ONLY)

set (generated "${BRAKKEL_GENERATED_PACKAGING_DIR}")
add_custom_command (
    OUTPUT "${generated}/brakkel-render.1.gz"
    COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${commit_time}"
            "${BRAKKEL_HELP2MAN}" --no-info --no-discard-stderr --section=1
            "--version-string=${PROJECT_VERSION}"
            "--name=render audio through the brakkel glitch effect offline"
            "--output=${generated}/brakkel-render.1" "$<TARGET_FILE:brakkel-render>"
    COMMAND "${BRAKKEL_GZIP}" -9nf "${generated}/brakkel-render.1"
    DEPENDS brakkel-render
    COMMENT "Writing brakkel-render's manual page from its --help"
    VERBATIM)

foreach (name brakkel.1 changelog)
    add_custom_command (
        OUTPUT "${generated}/${name}.gz"
        COMMAND "${BRAKKEL_GZIP}" -9nkf "${generated}/${name}"
        DEPENDS "${generated}/${name}"
        VERBATIM)
endforeach()

# Everything an install copies; scripts/install and scripts/package build this one target.
add_custom_target (brakkel_dist ALL
    DEPENDS "${generated}/brakkel-render.1.gz" "${generated}/brakkel.1.gz" "${generated}/changelog.gz")
add_dependencies (brakkel_dist brakkel_VST3 brakkel_LV2 brakkel_CLAP brakkel_Standalone brakkel-render
                  brakkel_vst3_presets)

#==============================================================================
# The install rules.

get_target_property (vst3_bundle brakkel_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property (lv2_bundle brakkel_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

# Plug-ins are loaded, not run: their libraries need no execute bit.
set (plugin_file_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install (DIRECTORY "${vst3_bundle}" DESTINATION lib/vst3 FILE_PERMISSIONS ${plugin_file_permissions})
install (DIRECTORY "${lv2_bundle}" DESTINATION lib/lv2 FILE_PERMISSIONS ${plugin_file_permissions})
install (FILES $<TARGET_FILE:brakkel_CLAP> DESTINATION lib/clap PERMISSIONS ${plugin_file_permissions})

install (TARGETS brakkel_Standalone brakkel-render RUNTIME DESTINATION bin)

# `--strip` (and the package) strip the libraries in the bundles, which are copied as folders, and take
# the compiler's notes out of everything.
install (CODE "
    if (CMAKE_INSTALL_DO_STRIP)
        set (root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file (GLOB_RECURSE binaries \"\${root}/lib/vst3/brakkel.vst3/*.so\" \"\${root}/lib/lv2/brakkel.lv2/*.so\")
        list (APPEND binaries \"\${root}/lib/clap/brakkel.clap\" \"\${root}/bin/brakkel\" \"\${root}/bin/brakkel-render\")
        foreach (binary IN LISTS binaries)
            execute_process (COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                     --remove-section=.note \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

install (FILES "${BRAKKEL_GENERATED_PACKAGING_DIR}/${BRAKKEL_APP_ID}.desktop" DESTINATION share/applications)
install (FILES "${BRAKKEL_PACKAGING_DIR}/brakkel.svg" DESTINATION share/icons/hicolor/scalable/apps
         RENAME "${BRAKKEL_APP_ID}.svg")
install (FILES "${generated}/brakkel.1.gz" "${generated}/brakkel-render.1.gz" DESTINATION share/man/man1)
install (FILES "${generated}/copyright" "${generated}/changelog.gz" DESTINATION share/doc/brakkel)

# The corresponding source goes with every install, made as it is installed (from the tree as it is then).
set (BRAKKEL_SOURCE_ARCHIVE "brakkel-${PROJECT_VERSION}-source.tar.xz")
install (CODE "
    set (folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/brakkel/source\")
    file (MAKE_DIRECTORY \"\${folder}\")
    execute_process (COMMAND \"${CMAKE_COMMAND}\" -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                             \"-DOUTPUT=\${folder}/${BRAKKEL_SOURCE_ARCHIVE}\" -DTOP=brakkel-${PROJECT_VERSION}
                             -DEPOCH=${commit_time} -P \"${CMAKE_SOURCE_DIR}/cmake/SourceArchive.cmake\"
                     COMMAND_ERROR_IS_FATAL ANY)")

# The VST3 preset folder a system install uses; hosts look in it as well as in the user's ~/.vst3/presets.
install (DIRECTORY "${BRAKKEL_VST3_PRESETS_DIR}/"
         DESTINATION "share/vst3/presets/${BRAKKEL_VENDOR}/${BRAKKEL_PRODUCT}")

#==============================================================================
# The Debian package: brakkel_<version>_amd64.deb, everything under /usr.

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME brakkel)
set (CPACK_PACKAGE_VENDOR vorralune)
set (CPACK_PACKAGE_CONTACT "${BRAKKEL_CONTACT}")
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo-synchronised glitch effect (VST3, LV2, CLAP, standalone)")
set (CPACK_DEBIAN_PACKAGE_DESCRIPTION
     "brakkel records one bar of the incoming stereo audio, cuts the host's timeline
into 16 slices (12 in triplet mode) and at the end of every glitch decides at
random what plays next: forwards or backwards, live or from a random slice of
the recorded bar, straight or as a beat repeat from three quarters of a bar
down to 1/128.
.
This package holds the VST3, LV2 and CLAP plug-ins, a standalone program for
ALSA and JACK, and brakkel-render, which renders audio files through the effect
offline.")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BRAKKEL_HOMEPAGE}")
set (CPACK_DEBIAN_COMPRESSION_TYPE xz)

# dpkg-shlibdeps finds the libraries the programs link. The X11 libraries are opened at run time by the
# windowing code, so it cannot see them; JACK too is opened only when the Standalone looks for it.
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")

include (CPack)
