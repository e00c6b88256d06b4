# Values fixed per build: the program version, the tool file names inside
# BinDir, the MD5 digests of the tool builds the program was made with, and
# the update manifest's address.

set(KALVESTA_FILE_VERSION "${PROJECT_VERSION}" CACHE STRING "File version a.b.c.d")
set(KALVESTA_FFMPEG_NAME "ffmpeg" CACHE STRING "ffmpeg file name inside BinDir")
set(KALVESTA_FFPLAY_NAME "ffplay" CACHE STRING "ffplay file name inside BinDir")
set(KALVESTA_FFPROBE_NAME "ffprobe" CACHE STRING "ffprobe file name inside BinDir")
set(KALVESTA_UPDATE_MANIFEST_URL "" CACHE STRING "Update manifest address (…/update/version.xml); empty starts no updater")

# The digests default to the tools found on the PATH at configure time, so a
# build pins exactly the tool builds it was configured against.
function(kalvesta_default_digest var tool)
    if(DEFINED CACHE{${var}})
        return()
    endif()
    find_program(_tool_path_${tool} ${tool})
    set(_digest "")
    if(_tool_path_${tool})
        get_filename_component(_real "${_tool_path_${tool}}" REALPATH)
        file(MD5 "${_real}" _digest)
        string(TOUPPER "${_digest}" _digest)
    endif()
    set(${var} "${_digest}" CACHE STRING "Expected MD5 of ${tool} (32 upper-case hex digits)")
endfunction()
kalvesta_default_digest(KALVESTA_FFMPEG_MD5 ffmpeg)
kalvesta_default_digest(KALVESTA_FFPLAY_MD5 ffplay)
kalvesta_default_digest(KALVESTA_FFPROBE_MD5 ffprobe)

string(REPLACE "." ";" _v "${KALVESTA_FILE_VERSION}")
list(GET _v 0 KALVESTA_VERSION_MAJOR)
list(GET _v 1 KALVESTA_VERSION_MINOR)
list(GET _v 2 KALVESTA_VERSION_RELEASE)
list(GET _v 3 KALVESTA_VERSION_BUILD)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
add_library(kv_build_config INTERFACE)
target_include_directories(kv_build_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
