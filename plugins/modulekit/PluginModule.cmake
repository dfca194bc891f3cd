# orv_plugin_module(<target> FILE_NAME <base name> IMAGE <png> [LIBS <targets>...])
#   Builds a plug-in library: a MODULE from the calling folder's *.cpp, *.h and *.ui files and the
#   shared module kit, written as <base name>.vxl into the plugins folder beside the program.
#   Only the entry points are visible: the module's own code compiles with hidden visibility and
#   every static library it links (its private copies of kito, fb and its core) is kept out of the
#   dynamic symbol table, so nothing binds to the host's copies. Where the project's libraries
#   are shared (ORV_SHARED_LIBS), the module links static archives of their objects instead
#   (orv_static_twin), so it carries the same private copies in every tree. The module stays
#   mapped after an unload, because Qt may keep pointers into it (metatypes, translators, timers).
#   IMAGE (a PNG) becomes the bytes of the plug-in's image export.
#   The folder's sources other than the entry points (*Plugin.cpp) form the static library
#   <target>_windows, and the kit the library orv_plugin_kit, so that tests link the windows
#   without compiling them again; neither links a project library of its own: whoever links
#   them adds the libraries they use.
set(ORV_PLUGIN_KIT_DIR ${CMAKE_CURRENT_LIST_DIR})

# Compiled as the modules' own code: position-independent, hidden visibility, includes of the
# plug-in interface and the source tree.
function(_orv_plugin_code target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ORV_PLUGIN_KIT_DIR}
                             ${PROJECT_SOURCE_DIR}/plugins/interface ${PROJECT_SOURCE_DIR}/src)
endfunction()

function(orv_plugin_module target)
  cmake_parse_arguments(A "" "FILE_NAME;IMAGE" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  set(entry_sources ${sources})
  list(FILTER entry_sources INCLUDE REGEX "Plugin\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "Plugin\\.cpp$")

  # The image travels inside the library as a byte array, so no Qt resource is registered.
  set(image_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_image.cpp)
  add_custom_command(
    OUTPUT ${image_source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${A_IMAGE} -DOUTPUT=${image_source}
            -P ${ORV_PLUGIN_KIT_DIR}/EmbedImage.cmake
    DEPENDS ${A_IMAGE} ${ORV_PLUGIN_KIT_DIR}/EmbedImage.cmake
    COMMENT "Embedding the image of ${A_FILE_NAME}")

  # The libraries the module links: with shared project libraries, static archives of their objects.
  set(libs "")
  foreach(lib IN LISTS A_LIBS)
    orv_static_twin(${lib} mapped)
    list(APPEND libs ${mapped})
  endforeach()

  # Every static library linked into a module, directly or through another, must be
  # position-independent.
  set(pending ${libs})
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

  if(NOT TARGET orv_plugin_kit)
    file(GLOB kit_sources CONFIGURE_DEPENDS ${ORV_PLUGIN_KIT_DIR}/*.cpp ${ORV_PLUGIN_KIT_DIR}/*.h)
    add_library(orv_plugin_kit STATIC ${kit_sources})
    _orv_plugin_code(orv_plugin_kit)
    target_include_directories(orv_plugin_kit INTERFACE ${ORV_PLUGIN_KIT_DIR})
    target_link_libraries(orv_plugin_kit PUBLIC Qt6::Widgets orv_plugin_interface)
    orv_unity(orv_plugin_kit)
    orv_pch(orv_plugin_kit widgets)
  endif()

  # The windows compile against the usage requirements of the libraries, but link none of them.
  set(windows ${target}_windows)
  add_library(${windows} STATIC ${sources})
  _orv_plugin_code(${windows})
  target_include_directories(${windows} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${windows} PUBLIC Qt6::Widgets orv_plugin_interface)
  foreach(lib IN LISTS A_LIBS)
    target_include_directories(${windows} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${windows} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
  orv_unity(${windows})
  orv_pch(${windows} widgets)

  add_library(${target} MODULE ${entry_sources} ${image_source})
  _orv_plugin_code(${target})
  target_link_libraries(${target} PRIVATE ${windows} orv_plugin_kit Qt6::Widgets ${libs})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${A_FILE_NAME}
    SUFFIX ".vxl"
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:orvandale>/plugins)
  # Inline members of exported Qt classes and type information that a sanitizer build emits
  # keep default visibility despite the flags above; the export list hides them too.
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:-z,nodelete"
                      "LINKER:--version-script=${ORV_PLUGIN_KIT_DIR}/PluginExports.map")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORV_PLUGIN_KIT_DIR}/PluginExports.map)
  # The program picks its plug-ins up from beside itself; building it builds them.
  add_dependencies(orvandale ${target})
endfunction()
