# JUCE 8 comes from scripts/bootstrap (Debian's source package, unpacked into external/juce).
# Point BRAKKEL_JUCE_DIR at any other JUCE 8 checkout to build against that instead.
set (BRAKKEL_JUCE_DIR "${CMAKE_SOURCE_DIR}/external/juce" CACHE PATH "Path to a JUCE 8 source tree")

if (NOT EXISTS "${BRAKKEL_JUCE_DIR}/CMakeLists.txt")
    message (FATAL_ERROR "No JUCE found in ${BRAKKEL_JUCE_DIR}. Run scripts/bootstrap, or pass -DBRAKKEL_JUCE_DIR=/path/to/JUCE.")
endif()

add_subdirectory ("${BRAKKEL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Debian's JUCE leaves zlib, libpng and libjpeg to the system.
find_package (PkgConfig REQUIRED)
pkg_check_modules (BRAKKEL_SYSTEM_IMAGE_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg)
