# Checks the include lines of the source tree against the layers:
#   kito -> fb -> model -> shell -> sql -> editors, data, querybuilder, tools -> app
# A file may include headers of its own layer and of the layers to its left. The SQL layer holds
# the one editing frame every window embeds, so the other feature subsystems may use it; those
# (editors, data, querybuilder, tools) do not include one another. Core files
# (src/<layer>/*, outside ui/) include no widget header and no ui/ header of any layer.
#
#   cmake -DSOURCE_DIR=<tree> -DWIDGET_HEADER_DIRS=<dir;dir...> -P CheckLayering.cmake
# SOURCE_DIR holds src/ (and app/); WIDGET_HEADER_DIRS are the include folders of the widget
# modules (QtWidgets, QtPrintSupport, ...), whose header names count as widget headers.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Rank of each layer; feature subsystems share one rank and are told apart by name.
set(rank_kito 0)
set(rank_fb 1)
set(rank_model 2)
set(rank_shell 3)
set(rank_sql 4)
foreach(feature editors data querybuilder tools)
  set(rank_${feature} 5)
endforeach()
set(rank_app 6)

# Header names of the widget modules, as they are written in <...> includes.
set(widget_headers "")
foreach(dir IN LISTS WIDGET_HEADER_DIRS)
  get_filename_component(module ${dir} NAME)
  file(GLOB names RELATIVE ${dir} ${dir}/Q*)
  foreach(name IN LISTS names)
    list(APPEND widget_headers ${name} ${module}/${name})
  endforeach()
  list(APPEND widget_headers ${module})
endforeach()
set(widget_prefixes "Qsci/" "QtWidgets/" "QtPrintSupport/")

set(problems "")

# Checks one file of layer `layer`; `core` is true outside ui/.
function(check_file file layer core)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    if(header MATCHES "^([a-z]+)/")
      set(target_layer ${CMAKE_MATCH_1})
      if(DEFINED rank_${target_layer}
         AND (rank_${target_layer} GREATER rank_${layer}
              OR (rank_${target_layer} EQUAL rank_${layer} AND NOT target_layer STREQUAL layer)))
        list(APPEND problems "${shown}: ${layer} includes a later layer: ${header}")
      endif()
    endif()
    if(core AND header MATCHES "^([a-z]+/)?ui/")
      list(APPEND problems "${shown}: core file includes a ui header: ${header}")
    endif()
    if(core)
      set(widget FALSE)
      if(header IN_LIST widget_headers)
        set(widget TRUE)
      endif()
      foreach(prefix IN LISTS widget_prefixes)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(widget TRUE)
        endif()
      endforeach()
      if(widget)
        list(APPEND problems "${shown}: core file includes a widget header: ${header}")
      endif()
    endif()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

file(GLOB layer_dirs LIST_DIRECTORIES true ${SOURCE_DIR}/src/*)
foreach(dir IN LISTS layer_dirs)
  get_filename_component(layer ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  if(NOT DEFINED rank_${layer})
    list(APPEND problems "src/${layer}: a folder that is no known layer")
    continue()
  endif()
  file(GLOB core_files ${dir}/*.h ${dir}/*.cpp)
  foreach(file IN LISTS core_files)
    check_file(${file} ${layer} TRUE)
  endforeach()
  file(GLOB_RECURSE ui_files ${dir}/ui/*.h ${dir}/ui/*.cpp)
  foreach(file IN LISTS ui_files)
    check_file(${file} ${layer} FALSE)
  endforeach()
endforeach()

file(GLOB_RECURSE app_files ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(file IN LISTS app_files)
  check_file(${file} app FALSE)
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Layering broken:\n${text}")
endif()
message(STATUS "Layering holds")
