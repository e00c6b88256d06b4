# Values fixed per build: the program version, the tool file names inside
# BinDir, the MD5 digests of the tool builds the program was made with, and
# the update manifest's address.

set(KALVESTA_FILE_VERSION "${PROJECT_VERSION}" CACHE STRING "File version a.b.c.d")
set(KALVESTA_FFMPEG_NAME "ffmpeg" CACHE STRING "ffmpeg file name inside BinDir")
set(KALVESTA_FFPLAY_NAME "ffplay" CACHE STRING "ffplay file name inside BinDir")
set(KALVESTA_FFPROBE_NAME "ffprobe" CACHE STRING "ffprobe file name inside BinDir")
set(KALVESTA_UPDATE_MANIFEST_URL "" CACHE STRING "Update manifest address (…/update/version.xml); empty starts no updater")

# The program carries its own copies of the tools (build/lib/kalvesta/ here,
# <prefix>/lib/kalvesta/ once installed), taken from the system's ffmpeg when
# the build is configured; their digests are the ones the integrity check
# expects. A later upgrade of the system's ffmpeg package changes neither the
# copies nor their check; the shared libraries that do the decoding stay the
# system's and keep receiving its updates.
set(KALVESTA_TOOL_SOURCE_DIR "" CACHE PATH "Folder to copy ffmpeg, ffprobe and ffplay from (empty: found on the PATH)")
set(KALVESTA_TOOL_DIR "${CMAKE_BINARY_DIR}/lib/kalvesta")
file(MAKE_DIRECTORY "${KALVESTA_TOOL_DIR}")
function(kalvesta_bundle_tool var name)
    if(KALVESTA_TOOL_SOURCE_DIR)
        set(_source "${KALVESTA_TOOL_SOURCE_DIR}/${name}")
    else()
        find_program(_tool_path_${name} ${name})
        set(_source "${_tool_path_${name}}")
    endif()
    set(_digest "")
    if(_source AND EXISTS "${_source}")
        get_filename_component(_real "${_source}" REALPATH)
        file(COPY_FILE "${_real}" "${KALVESTA_TOOL_DIR}/${name}" ONLY_IF_DIFFERENT)
        file(MD5 "${KALVESTA_TOOL_DIR}/${name}" _digest)
        string(TOUPPER "${_digest}" _digest)
    else()
        message(WARNING "${name} not found: the build carries no ${name} and its check always fails")
    endif()
    set(${var} "${_digest}" PARENT_SCOPE)
endfunction()
kalvesta_bundle_tool(KALVESTA_FFMPEG_MD5 ${KALVESTA_FFMPEG_NAME})
kalvesta_bundle_tool(KALVESTA_FFPLAY_MD5 ${KALVESTA_FFPLAY_NAME})
kalvesta_bundle_tool(KALVESTA_FFPROBE_MD5 ${KALVESTA_FFPROBE_NAME})

string(REPLACE "." ";" _v "${KALVESTA_FILE_VERSION}")
list(GET _v 0 KALVESTA_VERSION_MAJOR)
list(GET _v 1 KALVESTA_VERSION_MINOR)
list(GET _v 2 KALVESTA_VERSION_RELEASE)
list(GET _v 3 KALVESTA_VERSION_BUILD)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
add_library(kv_build_config INTERFACE)
target_include_directories(kv_build_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
