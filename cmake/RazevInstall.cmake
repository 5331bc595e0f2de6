# What `cmake --install BUILD [--prefix PREFIX]` puts under the prefix
# (default /usr/local), for programs built outside this tree:
#   lib/libRazev2.so.3.0.0, its SONAME link libRazev2.so.3 and the link
#     libRazev2.so, the name the client wrapper library loads it by;
#   lib/libRazev2Client.a: the client wrapper classes and the text and list
#     conversions they need, which load libRazev2.so at run time;
#   include/razev2/: the public C interface (protocol/api/public/) and the
#     client wrapper headers (client/), which need nothing else;
#   lib/pkgconfig/razev2.pc and lib/cmake/Razev2/ (targets Razev2::Client
#     and Razev2::Razev2).
# Nothing here builds for the fuzz targets, which have no shared library.
if(NOT TARGET Razev2)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The client library as one archive: its own objects, the generated callers
# and the platform objects they use (the linker takes only those).
add_library(Razev2Client STATIC $<TARGET_OBJECTS:ky_client> $<TARGET_OBJECTS:ky_platform>)
target_link_libraries(Razev2Client INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
# A program built against the installed package finds libRazev2.so in the
# prefix's library folder without a search path set.
target_include_directories(Razev2Client INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/razev2>)
target_link_options(Razev2Client INTERFACE
                    $<INSTALL_INTERFACE:LINKER:-rpath,$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}>)
set_target_properties(Razev2Client PROPERTIES EXPORT_NAME Client)
set_target_properties(Razev2 PROPERTIES EXPORT_NAME Razev2)

install(TARGETS Razev2 Razev2Client EXPORT Razev2Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The workstation client, beside the library that starts it.
install(TARGETS Wendrel RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The public headers, in the folders they include each other by.
set(razev_public_c ${PROJECT_SOURCE_DIR}/protocol/api/public/Razev2Types.h
                   ${PROJECT_SOURCE_DIR}/protocol/api/public/Razev2Constants.h
                   ${RAZEV_GENERATED}/protocol/api/public/Razev2.h)
install(FILES ${razev_public_c} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/razev2/protocol/api/public)
# The client headers a program includes, and those they include; the rest
# of client/ is the library's inside.
set(razev_public_client
    RazevManager.h KyText.h KyRefCountedObj.h KyRefPtr.h KyCommon.h
    KyNode.h KyProcessor.h KySurface.h
    KyControl.h KyControlKinds.h KyControlKindMembers.h KyControlArrays.h
    KyPrimitiveControl.h KyPrimitiveKinds.h KyPrimitiveKindMembers.h KyPrimitiveGraph.h
    KyPrimitiveTable.h KyTableManager.h
    KyBrowser.h KyBrowserEntries.h KyNodeBrowser.h KyProcessorBrowser.h KyControlBrowser.h
    KyPrimitiveControlBrowser.h KyBoundCall.h RazevExportBinding.h
    KyGroup.h KyRelationshipManager.h KyKnobMapSet.h KyKnobMap.h KyKnobMapEntry.h
    KyWrapperFactories.h KyCallbackArgForms.h)
list(TRANSFORM razev_public_client PREPEND ${PROJECT_SOURCE_DIR}/client/)
# The generated declarations of the wrapper methods the table defines.
list(APPEND razev_public_client ${RAZEV_GENERATED}/client/RazevWrapperMethods.h)
install(FILES ${razev_public_client} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/razev2/client)

set(razev_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Razev2)
install(EXPORT Razev2Targets NAMESPACE Razev2:: DESTINATION ${razev_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/install/Razev2Config.cmake.in
                              ${PROJECT_BINARY_DIR}/install/Razev2Config.cmake INSTALL_DESTINATION ${razev_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/Razev2ConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/Razev2Config.cmake ${PROJECT_BINARY_DIR}/install/Razev2ConfigVersion.cmake
        DESTINATION ${razev_cmake_dir})

configure_file(${PROJECT_SOURCE_DIR}/cmake/install/razev2.pc.in ${PROJECT_BINARY_DIR}/install/razev2.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/razev2.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
