# Runs moc only for the targets that hold a Q_OBJECT, Q_GADGET or Q_NAMESPACE
# class: AUTOMOC on every target costs an autogen step and an empty
# mocs_compilation unit each, and most targets (the tests above all) have no
# such class. Called once at the end of the top-level CMakeLists.txt, when
# every target exists. The scan runs at configure time: a file that gains its
# first Q_OBJECT in a target without one needs `cmake` to run again (a linker
# error about a missing vtable says so).

# True when the file, or the header beside a source file (AUTOMOC reads that
# one too), declares a class moc must see.
function(_kalvesta_needs_moc file result)
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(stem "${file}" NAME_WE)
    set(${result} FALSE PARENT_SCOPE)
    foreach(candidate "${file}" "${dir}/${stem}.h")
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
            file(STRINGS "${candidate}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
            if(hits)
                set(${result} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(_kalvesta_automoc_target target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|h)$" AND NOT source MATCHES "^\\$<")
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            _kalvesta_needs_moc("${path}" needed)
            if(needed)
                set_target_properties(${target} PROPERTIES AUTOMOC ON)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(kalvesta_automoc_where_needed dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        _kalvesta_automoc_target(${target})
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        kalvesta_automoc_where_needed("${subdir}")
    endforeach()
endfunction()
