# scripts/package builds the Debian package; its file list holds the bundles, the programs and what the
# desktop and Debian expect, it depends on the libraries the programs open, and lintian finds no error
# in it. -DSOURCE, -DBUILD and -DWORK name the source tree, the build folder and a scratch folder;
# -DCLAP_INFO the CLAP host that loads the packaged CLAP.

file (REMOVE_RECURSE "${WORK}")
execute_process (
    COMMAND ${CMAKE_COMMAND} -E env "BRAKKEL_BUILD_DIR=${BUILD}" "BRAKKEL_PACKAGE_DIR=${WORK}"
            "${SOURCE}/scripts/package"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "scripts/package failed (${result}):\n${output}")
endif()

file (GLOB packages "${WORK}/brakkel_*_amd64.deb")
list (LENGTH packages count)
if (NOT count EQUAL 1)
    message (FATAL_ERROR "expected one brakkel_<version>_amd64.deb in ${WORK}, found: ${packages}")
endif()
message (STATUS "package: ${packages}")

execute_process (COMMAND dpkg-deb --contents "${packages}" OUTPUT_VARIABLE contents COMMAND_ERROR_IS_FATAL ANY)
foreach (path
         ./usr/lib/vst3/brakkel.vst3/Contents/x86_64-linux/brakkel.so
         ./usr/lib/vst3/brakkel.vst3/Contents/Resources/moduleinfo.json
         ./usr/lib/lv2/brakkel.lv2/manifest.ttl
         ./usr/lib/lv2/brakkel.lv2/dsp.ttl
         ./usr/lib/lv2/brakkel.lv2/ui.ttl
         ./usr/lib/lv2/brakkel.lv2/libbrakkel.so
         ./usr/lib/lv2/brakkel.lv2/presets.ttl
         ./usr/lib/clap/brakkel.clap
         ./usr/bin/brakkel
         ./usr/bin/brakkel-render
         ./usr/share/applications/com.vorralune.brakkel.desktop
         ./usr/share/icons/hicolor/scalable/apps/com.vorralune.brakkel.svg
         ./usr/share/man/man1/brakkel.1.gz
         ./usr/share/man/man1/brakkel-render.1.gz
         ./usr/share/doc/brakkel/copyright
         ./usr/share/doc/brakkel/changelog.gz
         ./usr/share/brakkel/source/brakkel-${VERSION}-source.tar.xz)
    string (FIND "${contents}" " ${path}\n" at)
    if (at EQUAL -1)
        message (FATAL_ERROR "${path} is not in the package:\n${contents}")
    endif()
endforeach()

# Every factory program the build made as a VST3 preset, in the system's VST3 preset folder.
file (GLOB_RECURSE vst3_presets RELATIVE "${BUILD}/presets/vst3" "${BUILD}/presets/vst3/*.vstpreset")
if (NOT vst3_presets)
    message (FATAL_ERROR "the build made no VST3 presets in ${BUILD}/presets/vst3")
endif()
list (LENGTH vst3_presets programs) # one for every factory program
foreach (preset IN LISTS vst3_presets)
    string (FIND "${contents}" " ./usr/share/vst3/presets/vorralune/brakkel/${preset}\n" at)
    if (at EQUAL -1)
        message (FATAL_ERROR "the VST3 preset ${preset} is not in the package:\n${contents}")
    endif()
endforeach()

# The copyright file gives the AGPL's text exactly as LICENSE has it (in Debian's format: every line
# indented by one space, an empty line written " .").
set (unpacked "${WORK}/unpacked")
file (REMOVE_RECURSE "${unpacked}")
execute_process (COMMAND dpkg-deb -x "${packages}" "${unpacked}" COMMAND_ERROR_IS_FATAL ANY)
# The corresponding source goes with the package, where the About panel finds it.
include ("${CMAKE_CURRENT_LIST_DIR}/SourceArchiveCheck.cmake")
expect_source_archive ("${unpacked}/usr/share/brakkel/source/brakkel-${VERSION}-source.tar.xz" "${VERSION}")

# The packaged CLAP, stripped as it ships, loads in a CLAP host.
include ("${CMAKE_CURRENT_LIST_DIR}/ClapInfoCheck.cmake")
expect_clap_info ("${unpacked}/usr/lib/clap/brakkel.clap" "${VERSION}" ${programs})

file (READ "${unpacked}/usr/share/doc/brakkel/copyright" copyright)
file (READ "${SOURCE}/LICENSE" licence)
string (REGEX REPLACE "\n+$" "" licence "${licence}")
string (REPLACE "\n" "\n " licence " ${licence}")
string (REGEX REPLACE "\n \n" "\n .\n" licence "${licence}")
string (FIND "${copyright}" "\nLicense: AGPL-3\n${licence}\n\n" at)
if (at EQUAL -1)
    message (FATAL_ERROR "the copyright file does not give the text of LICENSE as its AGPL-3 licence")
endif()
foreach (line "Files: *\nCopyright: 2026 vorralune\nLicense: AGPL-3+\n" "\nLicense: AGPL-3+\n"
              "external/juce/modules/*\n" "vendor/clap-juce-extensions/*\n" "VST3_SDK/*\n" "LV2_SDK/lv2/*\n" "harfbuzz/*\n" "sheenbidi/*\n"
              "Manrope-*.ttf\n")
    string (FIND "${copyright}" "${line}" at)
    if (at EQUAL -1)
        message (FATAL_ERROR "the copyright file lacks \"${line}\"")
    endif()
endforeach()
if (copyright MATCHES "[Aa]ll rights reserved")
    message (FATAL_ERROR "the copyright file still says all rights are reserved")
endif()

if (NOT contents MATCHES "-rwxr-xr-x root/root +[0-9]+ [-0-9]+ [:0-9]+ ./usr/bin/brakkel\n")
    message (FATAL_ERROR "/usr/bin/brakkel is not an executable owned by root:\n${contents}")
endif()

# The libraries it links (found by dpkg-shlibdeps) and those the windows open at run time.
execute_process (COMMAND dpkg-deb --field "${packages}" Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
foreach (library libc6 libasound2 libfreetype6 libx11-6 libxrandr2)
    if (NOT depends MATCHES "(^|, )${library}( |,|\n)")
        message (FATAL_ERROR "the package does not depend on ${library}: ${depends}")
    endif()
endforeach()

execute_process (COMMAND lintian --fail-on error "${packages}" RESULT_VARIABLE result
                 OUTPUT_VARIABLE report ERROR_VARIABLE report)
if (NOT result EQUAL 0 OR report MATCHES "(^|\n)E: ")
    message (FATAL_ERROR "lintian reports errors:\n${report}")
endif()
message (STATUS "lintian: ${report}")
