# Build helpers shared by every folder.
#
# orv_layer(<folder> [DEPENDS <layers>...] [QT <Qt targets>...] [UI_QT <Qt targets>...] [LIBS <targets>...])
#   Builds orv_<folder> from the folder's own *.cpp files (Qt Core only, no widgets) and,
#   when a ui/ subfolder exists, orv_<folder>_ui from ui/*.cpp and ui/*.ui (widgets).
#   The ui library links its own core and the ui libraries of the layers it depends on.
function(orv_layer folder)
  cmake_parse_arguments(A "" "" "DEPENDS;QT;UI_QT;LIBS;UI_LIBS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(core orv_${folder})
  add_library(${core} STATIC ${core_sources})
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
    add_library(${ui} STATIC ${ui_sources})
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
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${A_LABELS}"
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORV_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
