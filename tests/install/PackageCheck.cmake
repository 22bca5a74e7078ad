# scripts/package builds the Debian package; its file list holds the bundles, the programs and what the
# desktop and Debian expect, it depends on the libraries the programs open, and lintian finds no error
# in it. -DSOURCE, -DBUILD and -DWORK name the source tree, the build folder and a scratch folder.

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
         ./usr/bin/brakkel
         ./usr/bin/brakkel-render
         ./usr/share/applications/com.vorralune.brakkel.desktop
         ./usr/share/icons/hicolor/scalable/apps/com.vorralune.brakkel.svg
         ./usr/share/man/man1/brakkel.1.gz
         ./usr/share/man/man1/brakkel-render.1.gz
         ./usr/share/doc/brakkel/copyright
         ./usr/share/doc/brakkel/changelog.gz)
    string (FIND "${contents}" " ${path}\n" at)
    if (at EQUAL -1)
        message (FATAL_ERROR "${path} is not in the package:\n${contents}")
    endif()
endforeach()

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
