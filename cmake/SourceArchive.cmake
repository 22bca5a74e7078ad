# The corresponding source of what is installed, as an archive that goes with every install and package
# (the GNU AGPL asks that whoever gets brakkel can get its source). Run as a script:
#
#   cmake -DSOURCE_DIR=<tree> -DOUTPUT=<file.tar.xz> -DTOP=<folder name in the archive> -DEPOCH=<time>
#         -P SourceArchive.cmake
#
# The files are those the tree holds as its source: in a git checkout, what git tracks and new files it does
# not ignore, as they are now (changes not committed included); elsewhere, every file outside the build
# trees and external/ (JUCE, which scripts/bootstrap fetches from Debian's source package). The same tree
# gives the same bytes: the files sorted, their times set to EPOCH.
cmake_minimum_required (VERSION 3.22)

foreach (argument SOURCE_DIR OUTPUT TOP EPOCH)
    if (NOT DEFINED ${argument})
        message (FATAL_ERROR "SourceArchive.cmake needs -D${argument}=...")
    endif()
endforeach()

set (files "")
find_package (Git QUIET)

if (GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
    execute_process (COMMAND "${GIT_EXECUTABLE}" ls-files --cached --others --exclude-standard
                     WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE listed RESULT_VARIABLE result
                     OUTPUT_STRIP_TRAILING_WHITESPACE)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "git could not list the source files of ${SOURCE_DIR}")
    endif()

    string (REPLACE "\n" ";" files "${listed}")
else()
    file (GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
    list (FILTER files EXCLUDE REGEX "^(build[^/]*|external|\\.git)/")
endif()

# A file deleted but not yet committed is no longer part of the source.
set (present "")
foreach (file IN LISTS files)
    if (EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
        list (APPEND present "${TOP}/${file}")
    endif()
endforeach()
list (SORT present)

# The archive's top folder is a link to the tree, so every path in it starts with TOP.
get_filename_component (output_dir "${OUTPUT}" DIRECTORY)
set (stage "${output_dir}/.source-archive")

# (The link goes first, on its own, so that clearing the stage never reaches into the tree.)
macro (clear_stage)
    file (REMOVE "${stage}/${TOP}")
    file (REMOVE_RECURSE "${stage}")
endmacro()

clear_stage()
file (MAKE_DIRECTORY "${stage}")
file (CREATE_LINK "${SOURCE_DIR}" "${stage}/${TOP}" SYMBOLIC)
list (JOIN present "\n" listing)
file (WRITE "${stage}/files" "${listing}\n")

set (ENV{SOURCE_DATE_EPOCH} "${EPOCH}")
string (TIMESTAMP mtime "%Y-%m-%d %H:%M:%S UTC" UTC)
execute_process (COMMAND "${CMAKE_COMMAND}" -E tar cJf "${OUTPUT}" --format=gnutar "--mtime=${mtime}"
                         --files-from=files
                 WORKING_DIRECTORY "${stage}" RESULT_VARIABLE result)
clear_stage()

if (NOT result EQUAL 0)
    message (FATAL_ERROR "could not write the source archive ${OUTPUT}")
endif()
