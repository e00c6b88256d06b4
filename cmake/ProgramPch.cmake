# Precompiled Qt headers for the programs' own libraries and executables.
# Parsing Qt's headers is most of what compiling one of our files costs (a
# window's file spends nine tenths of its time before code generation, most
# of it in Qt's headers), so each is parsed once per build: one header of
# QtCore for the logic, one of QtWidgets for the windows. Each is made by a
# target of its own and reused by every target of its kind, whose flags match
# (the same options everywhere, the release optimisation: GCC refuses a
# header made under other macros it reads, as -O0 against -O3, and the
# -Winvalid-pch CMake adds says so). The tests have their own
# (tests/CMakeLists.txt), the fuzz and benchmark targets none.
include(${CMAKE_CURRENT_LIST_DIR}/TargetWalk.cmake)

# The headers' owners compile nothing of their own.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/PchOwner.cpp CONTENT "// A precompiled header's owner.\n")
add_library(kv_core_pch OBJECT ${CMAKE_BINARY_DIR}/generated/PchOwner.cpp)
target_link_libraries(kv_core_pch PRIVATE Qt6::Core)
target_precompile_headers(kv_core_pch PRIVATE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QProcess>
    <QRegularExpression> <QString> <QStringList> <QTextStream> <QTimer> <QVariant> <functional> <memory>
    <optional> <vector>)

add_library(kv_widgets_pch OBJECT ${CMAKE_BINARY_DIR}/generated/PchOwner.cpp)
target_link_libraries(kv_widgets_pch PRIVATE Qt6::Widgets)
target_precompile_headers(kv_widgets_pch PRIVATE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QProcess>
    <QRegularExpression> <QString> <QStringList> <QTextStream> <QTimer> <QVariant> <functional> <memory>
    <optional> <vector>
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFileDialog> <QHBoxLayout> <QHeaderView> <QLabel>
    <QLineEdit> <QMenu> <QMessageBox> <QPushButton> <QSpinBox> <QTableView> <QVBoxLayout> <QWidget>)

# True when the target links the Qt library, itself or through one of ours.
function(_kalvesta_links_qt target qt result)
    set(${result} FALSE PARENT_SCOPE)
    kalvesta_direct_links(${target} links)
    foreach(link IN LISTS links)
        if(link STREQUAL qt)
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${link} AND NOT link MATCHES "::")
            _kalvesta_links_qt(${link} ${qt} found)
            if(found)
                set(${result} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

# ccache takes compilations with a precompiled header only when told to
# trust the header's macros and time stamps (see ccache's manual).
function(kalvesta_ccache_takes_pch target)
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
endfunction()
kalvesta_ccache_takes_pch(kv_core_pch)
kalvesta_ccache_takes_pch(kv_widgets_pch)

function(_kalvesta_program_pch_target target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    _kalvesta_links_qt(${target} Qt6::Widgets widgets)
    _kalvesta_links_qt(${target} Qt6::Core core)
    if(widgets)
        target_precompile_headers(${target} REUSE_FROM kv_widgets_pch)
    elseif(core)
        target_precompile_headers(${target} REUSE_FROM kv_core_pch)
    else()
        return()
    endif()
    kalvesta_ccache_takes_pch(${target})
endfunction()

# Every library and executable in the given folders (the subsystems').
function(kalvesta_program_pch)
    foreach(folder IN LISTS ARGN)
        kalvesta_targets_under("${PROJECT_SOURCE_DIR}/${folder}" targets)
        foreach(target IN LISTS targets)
            _kalvesta_program_pch_target(${target})
        endforeach()
    endforeach()
endfunction()
