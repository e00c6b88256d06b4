# Runs moc only for the files that hold a Q_OBJECT, Q_GADGET or Q_NAMESPACE
# class, with one plain custom command per file, instead of CMake's AUTOMOC.
# AUTOMOC gives every target an autogen step: a cmake process that reads the
# target's sources on every build, runs moc and cannot start before every
# library the target links has been archived. moc needs nothing but the file
# it reads, so here it runs once per file, when that file changes, and every
# compile may start as soon as its own moc output is there.
#
# Called once at the end of the top-level CMakeLists.txt, when every target
# exists. The scan runs at configure time: a file that gains its first
# Q_OBJECT needs `cmake` to run again (a linker error about a missing vtable
# says so).
#
# The moc output of a target's headers is compiled in one unit per target
# (<target>_mocs.cpp), as AUTOMOC's mocs_compilation.cpp was; a source file
# with a class of its own includes "<name>.moc" at its end, as with AUTOMOC.
include(${CMAKE_CURRENT_LIST_DIR}/TargetWalk.cmake)

# True when the file declares a class moc must see.
function(_kalvesta_needs_moc file result)
    set(${result} FALSE PARENT_SCOPE)
    if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
        file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(hits)
            set(${result} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# The files of a target moc must read: its sources and the header beside
# each source file (AUTOMOC read that one too, listed or not).
function(_kalvesta_moc_inputs target result)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(inputs "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|h)$" AND NOT source MATCHES "^\\$<")
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            get_filename_component(dir "${path}" DIRECTORY)
            get_filename_component(stem "${path}" NAME_WE)
            foreach(candidate "${path}" "${dir}/${stem}.h")
                _kalvesta_needs_moc("${candidate}" needed)
                if(needed)
                    list(APPEND inputs "${candidate}")
                endif()
            endforeach()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES inputs)
    set(${result} "${inputs}" PARENT_SCOPE)
endfunction()

function(_kalvesta_moc_target target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        return()
    endif()
    _kalvesta_moc_inputs(${target} inputs)
    if(NOT inputs)
        return()
    endif()
    set(out_dir "${CMAKE_BINARY_DIR}/moc/${target}")
    set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(outputs "")
    set(mocs_text "")
    foreach(input IN LISTS inputs)
        get_filename_component(stem "${input}" NAME_WE)
        if(input MATCHES "\\.cpp$")
            set(output "${out_dir}/${stem}.moc")
        else()
            set(output "${out_dir}/moc_${stem}.cpp")
            string(APPEND mocs_text "#include \"${output}\"\n")
        endif()
        # What moc writes depends on this file alone, not on the headers it
        # includes: touching one of those reruns no moc.
        add_custom_command(OUTPUT "${output}"
            COMMAND Qt6::moc "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
                "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" -o "${output}" "${input}"
            DEPENDS "${input}" Qt6::moc
            COMMENT "moc ${stem}"
            COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    # The custom commands live in this directory, so a target of this
    # directory makes them; it depends on nothing, so moc runs at once.
    add_custom_target(${target}_moc DEPENDS ${outputs})
    add_dependencies(${target} ${target}_moc)
    if(mocs_text)
        set(mocs "${out_dir}/${target}_mocs.cpp")
        file(CONFIGURE OUTPUT "${mocs}" CONTENT "// moc output of this target's headers, compiled as one unit.\n${mocs_text}")
        target_sources(${target} PRIVATE "${mocs}")
    endif()
    target_include_directories(${target} PRIVATE "${out_dir}")
endfunction()

function(kalvesta_automoc_where_needed dir)
    kalvesta_targets_under("${dir}" targets)
    foreach(target IN LISTS targets)
        _kalvesta_moc_target(${target})
    endforeach()
endfunction()
