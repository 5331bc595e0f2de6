# The windows, dialogs and drawings of the surface application use Qt 6
# (Debian's qt6-base-dev). Only the folders that draw or show a window link
# it, through razev_use_qt; the protocol library and the tools never do.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)

# razev_use_qt(<target> [WIDGETS])
#
# Links <target> with QtCore and QtGui (and QtWidgets with WIDGETS) and runs
# moc on its headers and sources that declare Q_OBJECT. The code spells Qt's
# keywords out (Q_SIGNALS, Q_EMIT): QT_NO_KEYWORDS leaves Qt's keyword
# macros off, so that a name such as KyTime::forever stays a name wherever
# Qt's headers come first (as in a batch of the unity build).
function(razev_use_qt target)
  cmake_parse_arguments(RQ "WIDGETS" "" "" ${ARGN})
  set(libs Qt6::Core Qt6::Gui)
  if(RQ_WIDGETS)
    list(APPEND libs Qt6::Widgets)
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${libs})
    target_compile_definitions(${target} INTERFACE QT_NO_KEYWORDS)
  else()
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PUBLIC ${libs})
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  endif()
endfunction()
