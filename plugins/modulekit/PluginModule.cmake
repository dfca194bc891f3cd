# orv_plugin_module(<target> FILE_NAME <base name> IMAGE <png> [LIBS <targets>...])
#   Builds a plug-in library: a MODULE from the calling folder's *.cpp, *.h and *.ui files and the
#   shared module kit, written as <base name>.vxl into the plugins folder beside the program.
#   Only the entry points are visible: the module's own code compiles with hidden visibility and
#   every static library it links (its private copies of kito, fb and its core) is kept out of the
#   dynamic symbol table, so nothing binds to the host's copies. The module stays mapped after
#   an unload, because Qt may keep pointers into it (metatypes, translators, timers).
#   IMAGE (a PNG) becomes the bytes of the plug-in's image export.
set(ORV_PLUGIN_KIT_DIR ${CMAKE_CURRENT_LIST_DIR})

function(orv_plugin_module target)
  cmake_parse_arguments(A "" "FILE_NAME;IMAGE" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  file(GLOB kit_sources CONFIGURE_DEPENDS ${ORV_PLUGIN_KIT_DIR}/*.cpp ${ORV_PLUGIN_KIT_DIR}/*.h)

  # The image travels inside the library as a byte array, so no Qt resource is registered.
  set(image_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_image.cpp)
  add_custom_command(
    OUTPUT ${image_source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${A_IMAGE} -DOUTPUT=${image_source}
            -P ${ORV_PLUGIN_KIT_DIR}/EmbedImage.cmake
    DEPENDS ${A_IMAGE} ${ORV_PLUGIN_KIT_DIR}/EmbedImage.cmake
    COMMENT "Embedding the image of ${A_FILE_NAME}")

  # Every static library linked into a module, directly or through another, must be
  # position-independent.
  set(pending ${A_LIBS})
  set(seen "")
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported OR NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()

  add_library(${target} MODULE ${sources} ${kit_sources} ${image_source})
  target_include_directories(${target} PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR} ${ORV_PLUGIN_KIT_DIR} ${PROJECT_SOURCE_DIR}/plugins/interface
    ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE Qt6::Widgets ${A_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${A_FILE_NAME}
    SUFFIX ".vxl"
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:orvandale>/plugins
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Inline members of exported Qt classes and type information that a sanitizer build emits
  # keep default visibility despite the flags above; the export list hides them too.
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:-z,nodelete"
                      "LINKER:--version-script=${ORV_PLUGIN_KIT_DIR}/PluginExports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORV_PLUGIN_KIT_DIR}/PluginExports.map)
  # The program picks its plug-ins up from beside itself; building it builds them.
  add_dependencies(orvandale ${target})
endfunction()
