# Build helpers shared by every folder.

# Where the tests are built, the project's libraries are shared libraries: each test program then
# links only its own code, instead of a copy of the whole stack. A program's tree (./run) keeps
# them static. The plug-in libraries keep private static copies in both (orv_plugin_module).
option(ORV_SHARED_LIBS "Build the project's libraries as shared libraries" ${ORV_BUILD_TESTS})
# A library's sources compile in batches of this many files, one translation unit a batch
# (0 or 1 compiles each file on its own).
set(ORV_UNITY_BATCH 8 CACHE STRING "Source files compiled together in one translation unit")
# Off by default: with GCC 12, loading a precompiled header of Qt (230-320 MB) costs more than the
# unity batches and test programs save by not parsing the headers themselves (a Qt Widgets batch
# took 32 CPU-s with the header against 22 without, a Core batch 22 against 21, a test 20 against 17).
option(ORV_PCH "Precompile the Qt and standard headers" OFF)

# Static libraries are thin archives that point at their object files instead of copying them.
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# _orv_internal_names(<file> <out-var>)
#   The names a source file declares at its top level or in its unnamed namespace (the code is
#   not indented inside namespaces): variables, functions, types and aliases, unqualified. Two
#   files that share one would clash, or worse, add overloads to each other, in one batch.
function(_orv_internal_names file out)
  file(STRINGS ${file} lines REGEX "^[A-Za-z]")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(namespace|return|template|typedef|extern|friend|Q_|QT_)")
      continue()
    elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) =")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum) ([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(line MATCHES "^([^(={;]*[^A-Za-z0-9_:(={;])([A-Za-z_][A-Za-z0-9_]*) *[(={;]")
      list(APPEND names ${CMAKE_MATCH_2})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(REMOVE_ITEM names operator)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# orv_unity(<target>)
#   Compiles the target's C++ sources in batches of up to ORV_UNITY_BATCH files: each batch becomes
#   one generated source that includes its files by a path relative to itself, so that clones in
#   other folders produce the same text and share the compiler cache. The files stay in the
#   target (header-only) for AUTOMOC and AUTOUIC. No two files of a batch declare the same
#   internal name (_orv_internal_names). A file compiles on its own when it has the source
#   property ORV_NO_UNITY, or when it opens a namespace to the whole file (using namespace) or
#   defines a macro, which would reach the files after it.
function(orv_unity target)
  if(ORV_UNITY_BATCH LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  list(SORT sources)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    get_source_file_property(alone ${source} ORV_NO_UNITY)
    if(NOT alone)
      file(STRINGS ${source} leaks REGEX "^(using namespace |#define )" LIMIT_COUNT 1)
      if(leaks)
        set(alone ON)
      endif()
    endif()
    if(alone)
      continue()
    endif()
    _orv_internal_names(${source} names)
    # The first batch with room and none of the file's names, else a new one.
    set(chosen ${count})
    set(index 0)
    while(index LESS count)
      list(LENGTH batch_${index} size)
      if(size LESS ORV_UNITY_BATCH)
        set(shared ${names})
        list(REMOVE_ITEM shared ${names_${index}} "")
        list(LENGTH names before)
        list(LENGTH shared after)
        if(before EQUAL after)
          set(chosen ${index})
          break()
        endif()
      endif()
      math(EXPR index "${index} + 1")
    endwhile()
    if(chosen EQUAL count)
      math(EXPR count "${count} + 1")
    endif()
    list(APPEND batch_${chosen} ${source})
    list(APPEND names_${chosen} ${names})
  endforeach()

  set(index 0)
  while(index LESS count)
    list(LENGTH batch_${index} size)
    if(size GREATER 1)
      set(text "// Generated: compiles these files as one translation unit.\n")
      foreach(file IN LISTS batch_${index})
        file(RELATIVE_PATH relative ${unity_dir} ${file})
        string(APPEND text "#include \"${relative}\"\n")
      endforeach()
      set(output ${unity_dir}/${target}_${index}.cpp)
      file(WRITE ${output}.tmp "${text}")
      file(COPY_FILE ${output}.tmp ${output} ONLY_IF_DIFFERENT)
      file(REMOVE ${output}.tmp)
      set_source_files_properties(${batch_${index}} PROPERTIES HEADER_FILE_ONLY ON)
      target_sources(${target} PRIVATE ${output})
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
endfunction()

# orv_pch(<target> <core|widgets>)
#   The target compiles with precompiled headers of its kind, built once for all (orv_finish):
#   core, the Qt Core and standard headers that most sources use; widgets, all of Qt Widgets, Gui
#   and Core, for the ui libraries and the tests (whose <QtTest> includes all of Qt Core anyway).
#   Qt Test's own headers stay out: they read QT_TESTCASE_BUILDDIR, defined per test folder.
function(orv_pch target kind)
  if(ORV_PCH)
    set_property(GLOBAL APPEND PROPERTY ORV_PCH_TARGETS ${target})
    set_target_properties(${target} PROPERTIES ORV_PCH_KIND ${kind})
  endif()
endfunction()

set(ORV_PCH_STD <algorithm> <functional> <memory> <optional> <utility> <vector>)
set(ORV_PCH_CORE <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QMap> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)

# Qt's targets make everything that links them position-independent (-fPIC), libraries and
# programs alike, so one header of each kind serves all.
function(_orv_pch_host kind out)
  set(host orv_pch_${kind})
  if(NOT TARGET ${host})
    add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchHost.cpp)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(kind STREQUAL "core")
      target_link_libraries(${host} PRIVATE Qt6::Core)
      target_precompile_headers(${host} PRIVATE ${ORV_PCH_CORE} ${ORV_PCH_STD})
    else()
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      target_precompile_headers(${host} PRIVATE <QtWidgets/QtWidgets> ${ORV_PCH_STD})
    endif()
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# orv_finish()
#   Called once at the end of the top-level CMakeLists.txt.
function(orv_finish)
  get_property(targets GLOBAL PROPERTY ORV_PCH_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} ORV_PCH_KIND)
    _orv_pch_host(${kind} host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endforeach()
endfunction()

# orv_library(<target> <ui|core> <sources>...)
#   A project library: shared with ORV_SHARED_LIBS, static otherwise, compiled in batches with
#   the precompiled headers of its kind.
function(orv_library target kind)
  if(ORV_SHARED_LIBS)
    add_library(${target} SHARED ${ARGN})
  else()
    add_library(${target} STATIC ${ARGN})
  endif()
  orv_unity(${target})
  if(kind STREQUAL "ui")
    orv_pch(${target} widgets)
  else()
    orv_pch(${target} core)
  endif()
endfunction()

# orv_static_twin(<library> <out-var>)
#   With ORV_SHARED_LIBS, a static archive of a shared project library's own object files (no
#   second compile), linking the twins of the project libraries it links, for a plug-in library
#   that carries its private copy. Without, or for another target, the target itself.
function(orv_static_twin lib out)
  set(${out} ${lib} PARENT_SCOPE)
  if(NOT ORV_SHARED_LIBS OR NOT TARGET ${lib})
    return()
  endif()
  get_target_property(type ${lib} TYPE)
  get_target_property(imported ${lib} IMPORTED)
  if(imported OR NOT type STREQUAL "SHARED_LIBRARY")
    return()
  endif()
  set(twin ${lib}_static)
  if(NOT TARGET ${twin})
    add_library(${twin} STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${lib}>)
    set_target_properties(${twin} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF LINKER_LANGUAGE CXX)
    get_target_property(includes ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    if(includes)
      target_include_directories(${twin} INTERFACE ${includes})
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    set(twin_links "")
    foreach(link IN LISTS links)
      orv_static_twin(${link} mapped)
      list(APPEND twin_links ${mapped})
    endforeach()
    target_link_libraries(${twin} PUBLIC ${twin_links})
  endif()
  set(${out} ${twin} PARENT_SCOPE)
endfunction()

# orv_layer(<folder> [DEPENDS <layers>...] [QT <Qt targets>...] [UI_QT <Qt targets>...] [LIBS <targets>...])
#   Builds orv_<folder> from the folder's own *.cpp files (Qt Core only, no widgets) and,
#   when a ui/ subfolder exists, orv_<folder>_ui from ui/*.cpp and ui/*.ui (widgets).
#   The ui library links its own core and the ui libraries of the layers it depends on.
function(orv_layer folder)
  cmake_parse_arguments(A "" "" "DEPENDS;QT;UI_QT;LIBS;UI_LIBS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(core orv_${folder})
  orv_library(${core} core ${core_sources})
  target_include_directories(${core} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  set(deps "")
  foreach(dep IN LISTS A_DEPENDS)
    # Layers are added in dependency order; one that has no code yet is passed over.
    if(TARGET orv_${dep})
      list(APPEND deps orv_${dep})
    endif()
  endforeach()
  target_link_libraries(${core} PUBLIC Qt6::Core ${A_QT} ${deps} ${A_LIBS})

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
    file(GLOB ui_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    set(ui ${core}_ui)
    orv_library(${ui} ui ${ui_sources})
    set(ui_deps "")
    foreach(dep IN LISTS A_DEPENDS)
      if(TARGET orv_${dep}_ui)
        list(APPEND ui_deps orv_${dep}_ui)
      endif()
    endforeach()
    target_link_libraries(${ui} PUBLIC ${core} Qt6::Widgets ${A_UI_QT} ${ui_deps} ${A_UI_LIBS})
  endif()
endfunction()

# orv_test(<name> LABELS <labels>... LIBS <targets>... [SOURCES <extra sources>...])
#   One Qt Test executable from <name>.cpp, registered with CTest and run offscreen.
function(orv_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "LABELS;LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test orv_testsupport ${A_LIBS})
  orv_pch(${name} widgets)
  # The moc output of a test lives in its own source; this file is all but empty.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${A_LABELS}"
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORV_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# orv_check_core_links(<layer>...)
#   Stops the configuration when a layer's core library (orv_<layer>) links Qt Widgets, a
#   widget module or any ui library, directly or through the libraries it links.
function(orv_check_core_links)
  set(forbidden Qt6::Widgets Qt6::PrintSupport Qt6::MultimediaWidgets Orv::QScintilla)
  foreach(layer IN LISTS ARGN)
    set(core orv_${layer})
    if(NOT TARGET ${core})
      continue()
    endif()
    set(pending ${core})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(current IN_LIST forbidden OR current MATCHES "^orv_.*_ui$")
        message(FATAL_ERROR "${core} is a core library but links ${current}")
      endif()
      if(NOT TARGET ${current})
        continue()
      endif()
      get_target_property(aliased ${current} ALIASED_TARGET)
      if(aliased)
        list(APPEND pending ${aliased})
      endif()
      set(links "")
      get_target_property(type ${current} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
      foreach(link IN LISTS links)
        # $<LINK_ONLY:x> and similar wrappers name the library inside them.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
        if(link AND NOT link MATCHES "^\\$<|^-")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
