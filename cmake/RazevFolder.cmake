# razev_folder(NAME <target> [FOLDERS <subfolders>...] [DEPENDS <targets or libs>...] [TEST_DEPENDS ...]
#              [DAEMON_TESTS <patterns>...])
#
# Builds every *.cpp of the calling folder (or of each of its FOLDERS) into
# the static library <target> and, when tests are on, every tests/*.cpp
# beside them into <target>_tests, run through CTest. Sources are found by
# glob so that adding a file needs no edit here. FOLDERS joins folders whose
# code calls each other both ways into one library. DAEMON_TESTS: see
# razev_discover_tests.
function(razev_folder)
  cmake_parse_arguments(RF "" "NAME" "FOLDERS;DEPENDS;TEST_DEPENDS;DAEMON_TESTS" ${ARGN})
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
  razev_register_folder(${CMAKE_CURRENT_SOURCE_DIR} ${RF_NAME})
  foreach(dir ${dirs})
    razev_register_folder(${dir} ${RF_NAME})
  endforeach()

  if(RAZEV_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
    if(tests)
      add_executable(${RF_NAME}_tests ${tests})
      target_link_libraries(${RF_NAME}_tests PRIVATE ${RF_NAME} ${RF_TEST_DEPENDS}
                            GTest::gtest_main GTest::gmock)
      razev_discover_tests(${RF_NAME}_tests "${RF_DAEMON_TESTS}")
    endif()
  endif()
endfunction()

# razev_library(NAME <target> [DEPENDS <targets or libs>...] [TEST_DEPENDS ...] [DAEMON_TESTS <patterns>...])
#
# A library with a public face: its headers under include/ (laid out by their
# include path, include/<folder>/X.h), the only ones other folders include,
# and its sources and private headers under src/. Builds src/*.cpp into the
# static library <target> and, when tests are on, tests/*.cpp into
# <target>_tests, run through CTest; the tests see src/ too, so that they
# include the private headers as the sources do ("X.h").
function(razev_library)
  cmake_parse_arguments(RL "" "NAME" "DEPENDS;TEST_DEPENDS;DAEMON_TESTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${RL_NAME} STATIC ${sources})
  target_include_directories(${RL_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_include_directories(${RL_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${RL_NAME} PUBLIC ${RL_DEPENDS})
  razev_register_folder(${CMAKE_CURRENT_SOURCE_DIR} ${RL_NAME})
  if(RAZEV_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
      add_executable(${RL_NAME}_tests ${tests})
      target_link_libraries(${RL_NAME}_tests PRIVATE ${RL_NAME} ${RL_TEST_DEPENDS} GTest::gtest_main GTest::gmock)
      # The tests include the private headers too, by their bare names.
      target_include_directories(${RL_NAME}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
      razev_discover_tests(${RL_NAME}_tests "${RL_DAEMON_TESTS}")
    endif()
  endif()
endfunction()

# razev_register_folder(<folder> <library>): the headers of <folder> (absolute,
# or relative to the calling folder) belong to <library>.
function(razev_register_folder folder library)
  get_filename_component(folder ${folder} ABSOLUTE)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
  set_property(GLOBAL PROPERTY RAZEV_LIBRARY_OF_${rel} ${library})
endfunction()

# razev_used_libraries(<source> <out>): the project libraries whose headers
# <source> includes, for programs that should link only what they use
# (benchmarks, fuzz targets). A header belongs to the library registered for
# its deepest folder.
function(razev_used_libraries source out)
  # Headers of the program's own folder (no library owns them) are followed,
  # so that what they include counts too.
  set(queue ${source})
  set(seen)
  set(libs)
  while(queue)
    list(POP_FRONT queue file)
    list(APPEND seen ${file})
    file(STRINGS ${file} lines REGEX "^#include \"[^\"]+/[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" path "${line}")
      string(REGEX REPLACE "^([^\"]+)/[^/\"]+$" "\\1" folder "${path}")
      set(lib)
      while(folder)
        get_property(lib GLOBAL PROPERTY RAZEV_LIBRARY_OF_${folder})
        if(lib)
          list(APPEND libs ${lib})
          break()
        endif()
        string(FIND "${folder}" "/" slash REVERSE)
        if(slash LESS 0)
          break()
        endif()
        string(SUBSTRING "${folder}" 0 ${slash} folder)
      endwhile()
      set(header ${PROJECT_SOURCE_DIR}/${path})
      if(NOT lib AND EXISTS ${header} AND NOT header IN_LIST seen AND NOT header IN_LIST queue)
        list(APPEND queue ${header})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# razev_beside_library(<targets>...): programs that load libRazev2.so from
# beside themselves, as a client program does: built into bin/ after the
# library, with $ORIGIN as DT_RPATH, not DT_RUNPATH (under the sanitizers
# dlopen is called from their runtime library, and glibc applies a RUNPATH
# only to the object that calls dlopen, but the executable's RPATH to every
# load).
function(razev_beside_library)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin BUILD_RPATH
                                                                                               "$ORIGIN")
    target_link_options(${target} PRIVATE -Wl,--disable-new-dtags)
    add_dependencies(${target} Razev2)
  endforeach()
endfunction()

# razev_peer_tests(NAME <target> LINK <libs>... [SOURCES <more>...] [MIXER] [BESIDE_LIBRARY]
#                  [RESOURCE_LOCK <locks>...] [COST <n>])
#
# The calling folder's tests/peers/*Test.cpp (and SOURCES) as <target>: tests
# that talk to other programs through the namespace's DNS-SD daemon, labelled
# "peers" so that the test script runs them inside the test namespace. MIXER
# hands them the simulated application's path (RAZEV_MIXER_APP_PATH) and its
# fixtures (RAZEV_MIXER_FIXTURES) and builds it first; BESIDE_LIBRARY loads
# the protocol library from beside the program; RESOURCE_LOCK and COST are
# passed on to CTest.
function(razev_peer_tests)
  cmake_parse_arguments(RP "MIXER;BESIDE_LIBRARY" "NAME;COST" "LINK;SOURCES;RESOURCE_LOCK" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/peers/*Test.cpp)
  add_executable(${RP_NAME} ${tests} ${RP_SOURCES})
  target_link_libraries(${RP_NAME} PRIVATE ${RP_LINK} GTest::gtest_main GTest::gmock)
  if(RP_MIXER)
    razev_tree_paths(${RP_NAME}
                     RAZEV_MIXER_APP_PATH "$<TARGET_FILE:razev_mixer_app>"
                     RAZEV_MIXER_FIXTURES "${PROJECT_SOURCE_DIR}/demos/mixer/fixtures")
    add_dependencies(${RP_NAME} razev_mixer_app)
  endif()
  if(RP_BESIDE_LIBRARY)
    razev_beside_library(${RP_NAME})
  endif()
  set(properties TIMEOUT 300 LABELS peers)
  if(RP_RESOURCE_LOCK)
    list(JOIN RP_RESOURCE_LOCK ";" locks)
    list(APPEND properties RESOURCE_LOCK "${locks}")
  endif()
  if(RP_COST)
    list(APPEND properties COST ${RP_COST})
  endif()
  gtest_discover_tests(${RP_NAME} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()

# razev_discover_tests(<target> <patterns>): the tests of <target> for CTest,
# less the ThreadSanitizer skips in a TSan tree. The tests matching one of
# <patterns> (GoogleTest filters, such as "NodeDiscovery.*") talk to the
# test namespace's DNS-SD daemon: they are labelled "peers", as the tests
# that start peer processes are, so that the test script's unit stage holds
# no test of the namespace's shared services and can run beside another
# tree's peer stage.
function(razev_discover_tests target patterns)
  set(skipped)
  if(RAZEV_TSAN AND RAZEV_TSAN_SKIPS)
    list(JOIN RAZEV_TSAN_SKIPS ":" skipped)
  endif()
  set(others ${skipped})
  if(patterns)
    list(JOIN patterns ":" daemon)
    set(filter ${daemon})
    if(skipped)
      string(APPEND filter "-${skipped}")
      string(PREPEND others "${daemon}:")
    else()
      set(others ${daemon})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_FILTER "${filter}" PROPERTIES TIMEOUT 300 LABELS peers)
  endif()
  set(filter)
  if(others)
    set(filter TEST_FILTER "-${others}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${filter} PROPERTIES TIMEOUT 300)
endfunction()
