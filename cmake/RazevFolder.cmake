# razev_folder(NAME <target> [DEPENDS <targets or libs>...] [TEST_DEPENDS ...])
#
# Builds every *.cpp of the calling folder into the static library <target>
# and, when tests are on, every tests/*.cpp into <target>_tests, run through
# CTest. Sources are found by glob so that adding a file needs no edit here.
function(razev_folder)
  cmake_parse_arguments(RF "" "NAME" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${RF_NAME} STATIC ${sources})
  else()
    add_library(${RF_NAME} INTERFACE)
  endif()
  get_target_property(kind ${RF_NAME} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${RF_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${RF_NAME} INTERFACE ${RF_DEPENDS})
  else()
    target_include_directories(${RF_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${RF_NAME} PUBLIC ${RF_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RAZEV_LIBRARIES ${RF_NAME})

  if(RAZEV_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      add_executable(${RF_NAME}_tests ${tests})
      target_link_libraries(${RF_NAME}_tests PRIVATE ${RF_NAME} ${RF_TEST_DEPENDS}
                            GTest::gtest_main GTest::gmock)
      gtest_discover_tests(${RF_NAME}_tests DISCOVERY_TIMEOUT 120
                           PROPERTIES TIMEOUT 300)
    endif()
  endif()
endfunction()

# All project libraries, for benchmarks and fuzz targets that link several.
function(razev_all_libraries out)
  get_property(libs GLOBAL PROPERTY RAZEV_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
