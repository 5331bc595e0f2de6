# razev_folder(NAME <target> [FOLDERS <subfolders>...] [DEPENDS <targets or libs>...] [TEST_DEPENDS ...])
#
# Builds every *.cpp of the calling folder (or of each of its FOLDERS) into
# the static library <target> and, when tests are on, every tests/*.cpp
# beside them into <target>_tests, run through CTest. Sources are found by
# glob so that adding a file needs no edit here. FOLDERS joins folders whose
# code calls each other both ways into one library.
function(razev_folder)
  cmake_parse_arguments(RF "" "NAME" "FOLDERS;DEPENDS;TEST_DEPENDS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  if(RF_FOLDERS)
    list(TRANSFORM RF_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE dirs)
  endif()
  set(source_globs ${dirs})
  list(TRANSFORM source_globs APPEND /*.cpp)
  set(test_globs ${dirs})
  list(TRANSFORM test_globs APPEND /tests/*.cpp)
  file(GLOB sources CONFIGURE_DEPENDS ${source_globs})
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

  if(RAZEV_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
    if(tests)
      add_executable(${RF_NAME}_tests ${tests})
      target_link_libraries(${RF_NAME}_tests PRIVATE ${RF_NAME} ${RF_TEST_DEPENDS}
                            GTest::gtest_main GTest::gmock)
      set(filter)
      if(RAZEV_TSAN AND RAZEV_TSAN_SKIPS)
        list(JOIN RAZEV_TSAN_SKIPS ":" skipped)
        set(filter TEST_FILTER "-${skipped}")
      endif()
      gtest_discover_tests(${RF_NAME}_tests DISCOVERY_TIMEOUT 120 ${filter}
                           PROPERTIES TIMEOUT 300)
    endif()
  endif()
endfunction()

# All project libraries, for benchmarks and fuzz targets that link several.
function(razev_all_libraries out)
  get_property(libs GLOBAL PROPERTY RAZEV_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
