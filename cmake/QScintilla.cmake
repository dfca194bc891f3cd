# QScintilla for Qt 6 ships no CMake package on Debian: find the library and its headers once,
# as the imported target Orv::QScintilla that every ui library links.
find_library(ORV_QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
find_path(ORV_QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
          HINTS ${Qt6Core_INCLUDE_DIRS} /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 REQUIRED)
if(NOT TARGET Orv::QScintilla)
  add_library(Orv::QScintilla UNKNOWN IMPORTED)
  set_target_properties(Orv::QScintilla PROPERTIES
    IMPORTED_LOCATION ${ORV_QSCINTILLA_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ORV_QSCINTILLA_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")
endif()
