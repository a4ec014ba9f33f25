# Shared build helpers.

# Adds each listed folder that has a CMakeLists.txt of its own.
function(corvane_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every leaf folder below `root` that holds a CMakeLists.txt (tests/, bench/).
function(corvane_add_leaf_subdirs root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f IN LISTS lists)
    get_filename_component(dir ${f} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Precompiled headers. Most of a compile here goes into Qt's and GoogleTest's
# headers, so each set below is compiled once a build and shared (REUSE_FROM)
# by every target built with the same flags: one for the libraries on Qt's
# core alone, one for those with windows, one for the tests. Only headers from
# outside the project are listed, so an edit of ours never rebuilds them.
# Configure with -DCORVANE_PCH=OFF to check that each file includes what it uses.
option(CORVANE_PCH "Precompile the Qt and GoogleTest headers" ON)
set(CORVANE_PCH_CORE
  <algorithm> <array> <cmath> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QRegularExpression> <QString>
  <QStringList> <QVariant>)
set(CORVANE_PCH_WIDGETS ${CORVANE_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter>
  <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QScreen> <QTableView> <QTabWidget>
  <QVBoxLayout> <QWidget>)
set(CORVANE_PCH_TESTS ${CORVANE_PCH_WIDGETS} <QMenuBar> <QProcess> <QTemporaryDir> <QTest> <gtest/gtest.h>)

# Loading a precompiled header costs a few seconds of its own, more than the
# moc file of a target without Q_OBJECT (an empty file) takes to compile.
function(corvane_skip_headers_for_moc target)
  get_target_property(dir ${target} BINARY_DIR)
  set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The libraries' shared headers: those on Qt's core alone reuse
# platform_runtime's, those with windows (Qt's print support brings them)
# platform_forms's. A library missing from both lists still builds, only slower.
function(corvane_precompile_library_headers)
  if(NOT CORVANE_PCH)
    return()
  endif()
  target_precompile_headers(platform_runtime PRIVATE ${CORVANE_PCH_CORE})
  corvane_skip_headers_for_moc(platform_runtime)
  foreach(t platform_com platform_dao platform_profile platform_zip pellum_core corvane_records corvane_engine
            corvane_session utilities_convert_jet install_payload)
    if(TARGET ${t})
      target_precompile_headers(${t} REUSE_FROM platform_runtime)
      corvane_skip_headers_for_moc(${t})
    endif()
  endforeach()
  target_precompile_headers(platform_forms PRIVATE ${CORVANE_PCH_WIDGETS})
  foreach(t platform_dao_ui platform_help platform_print platform_print_preview controls_button corvane_shared
            corvane_core corvane utilities_convert utilities_halvek utilities_vaultry installer)
    if(TARGET ${t})
      target_precompile_headers(${t} REUSE_FROM platform_forms)
    endif()
  endforeach()
endfunction()

# A test target compiles with the tests' shared headers (test_support's).
# (No test declares a Q_OBJECT class, so their moc files are empty.)
function(corvane_test_headers name)
  if(CORVANE_PCH)
    target_precompile_headers(${name} REUSE_FROM test_support)
    corvane_skip_headers_for_moc(${name})
  endif()
endfunction()

# corvane_add_test(<name> SOURCES ... LIBS ...)
# One GoogleTest executable run headless through the shared test main.
function(corvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${T_LIBS})
  corvane_test_headers(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "CORVANE_APPDIR=${CORVANE_APPDIR}" # the test main sets the offscreen platform
    DISCOVERY_TIMEOUT 60)
endfunction()

# corvane_add_bench(<name> SOURCES ... LIBS ...)
function(corvane_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY CORVANE_BENCHMARKS ${name})
endfunction()

# The targets defined in `dir` and every folder below it that a test run needs:
# programs, loadable modules and shared libraries, except those kept out of
# every build on purpose (EXCLUDE_FROM_ALL on the target itself).
function(corvane_collect_targets dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$" AND NOT excluded)
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    corvane_collect_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
