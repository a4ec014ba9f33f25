# What the money rules and their write service (corvane/engine) may include:
# one another, the data file's column layout and the typed records with their
# table readers and writers (corvane/records/RecordBuffers.h, Records.h,
# Tables.h), a request's rows as read (AsRead.h), the database layer's
# connection (platform/dao: Database, Recordset, Error, Field),
# platform/runtime, Qt's core headers and the standard library.
# Never the main window (corvane/frame), the preferences (corvane/settings), the
# open book and its record writers (corvane/records/OpenBook.h,
# RecordWriters.h), a subsystem folder, platform/forms, the data control or a
# Qt widget: the service takes what a window shows as a value from its caller.
# Nor may the code name the open book's globals that the allowed record
# headers declare beside the column layout (Book(), MainWindowData, the record
# buffers such as CustRec and TranRec) or the preferences (Prefs): a name in a
# comment does not count.
#
# The account session and the controllers (corvane/session) keep the same
# rule, and may include the engine and one another besides; the engine never
# includes them.
#
# Included by corvane/engine/CMakeLists.txt and corvane/session/CMakeLists.txt
# at configure, and run as a script by the tests:
#   cmake -DENGINE_DIR=<folder> -DQTCORE_DIR=<Qt's QtCore include folder> -P EngineIncludes.cmake
#   cmake -DSESSION_DIR=<folder> -DQTCORE_DIR=<Qt's QtCore include folder> -P EngineIncludes.cmake

# The folder of Qt's core headers (the one holding <QDate>).
function(corvane_engine_qtcore_dir out)
  set(found "")
  get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(d IN LISTS dirs)
    if(d MATCHES "/QtCore/?$" AND EXISTS "${d}/QDate")
      set(found "${d}")
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "Qt's core headers (QtCore/QDate) were not found in ${dirs}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Sets `out` to one line per refused #include of the sources in `dir`
# ("file: line") and per refused name ("file: names Name"), empty when all
# are allowed. `own` matches the project headers of the layer's own folders.
function(corvane_check_layer_includes dir qtcore_dir own out)
  file(GLOB sources "${dir}/*.cpp" "${dir}/*.h")
  if(NOT sources)
    message(FATAL_ERROR "no sources to check in ${dir}")
  endif()
  set(refused "")
  foreach(f IN LISTS sources)
    get_filename_component(name "${f}" NAME)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      set(ok FALSE)
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(h "${CMAKE_MATCH_1}")
        if(h MATCHES "${own}" OR h STREQUAL "corvane/records/RecordBuffers.h"
           OR h STREQUAL "corvane/records/Records.h" OR h STREQUAL "corvane/records/Tables.h"
           OR h STREQUAL "corvane/records/AsRead.h"
           OR h MATCHES "^platform/runtime/[^/]+$" OR h MATCHES "^platform/dao/(Database|Recordset|Error|Field)\\.h$")
          set(ok TRUE)
        endif()
      elseif(line MATCHES "include[ \t]*<([^>]+)>")
        set(h "${CMAKE_MATCH_1}")
        if(h MATCHES "^Qt[A-Za-z]*/")
          # A module-qualified Qt header: the core module only.
          if(h MATCHES "^QtCore/")
            set(ok TRUE)
          endif()
        elseif(h MATCHES "^Q")
          if(EXISTS "${qtcore_dir}/${h}")
            set(ok TRUE)
          endif()
        else()
          set(ok TRUE) # the standard library
        endif()
      endif()
      if(NOT ok)
        string(STRIP "${line}" line)
        string(APPEND refused "  ${name}: ${line}\n")
      endif()
    endforeach()
    file(STRINGS "${f}" code)
    foreach(line IN LISTS code)
      string(REGEX REPLACE "//.*$" "" line "${line}")
      if(NOT line MATCHES "^[ \t]*#" AND line MATCHES "(^|[^A-Za-z0-9_])(Book[ \t]*\\(\\)|MainWindowData|CustRec|ContactRec|TranRec|BInfRec|BOutRec|NoteRec|BillHistRec|Prefs)([^A-Za-z0-9_]|$)")
        string(APPEND refused "  ${name}: names ${CMAKE_MATCH_2}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

function(corvane_check_engine_includes dir qtcore_dir out)
  corvane_check_layer_includes("${dir}" "${qtcore_dir}" "^corvane/engine/[^/]+$" refused)
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

function(corvane_check_session_includes dir qtcore_dir out)
  corvane_check_layer_includes("${dir}" "${qtcore_dir}" "^corvane/(engine|session)/[^/]+$" refused)
  set(${out} "${refused}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if((NOT ENGINE_DIR AND NOT SESSION_DIR) OR NOT QTCORE_DIR)
    message(FATAL_ERROR "usage: cmake -DENGINE_DIR=<folder> | -DSESSION_DIR=<folder> -DQTCORE_DIR=<folder> -P "
                        "${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(ENGINE_DIR)
    set(checked "${ENGINE_DIR}")
    corvane_check_engine_includes("${ENGINE_DIR}" "${QTCORE_DIR}" refused)
  else()
    set(checked "${SESSION_DIR}")
    corvane_check_session_includes("${SESSION_DIR}" "${QTCORE_DIR}" refused)
  endif()
  if(refused)
    message(FATAL_ERROR "refused includes and names:\n${refused}")
  endif()
  message(STATUS "every include of ${checked} is allowed")
endif()
