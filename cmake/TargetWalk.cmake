# Helpers the configure-time checks share for walking our targets.
include_guard(GLOBAL)

# The libraries a target links directly, for its own build or its users'
# (an interface library), with CMake's $<LINK_ONLY:…> wrapper taken off.
function(kalvesta_direct_links target out)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    set(result "")
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND result "${link}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every target made in a folder and in the folders below it.
function(kalvesta_targets_under dir out)
    get_property(result DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        kalvesta_targets_under("${subdir}" below)
        list(APPEND result ${below})
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()
