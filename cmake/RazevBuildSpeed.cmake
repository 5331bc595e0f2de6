# How fast the tree compiles: unity builds and precompiled headers. Neither
# changes what is built, only how many compiler runs build it.
#
# RAZEV_UNITY compiles each target's sources in batches, one compiler run a
# batch (CMake's unity build, in its GROUP mode so that the batches are ours):
# libraries RAZEV_UNITY_LIBRARY_BATCH files a batch, test and other programs
# RAZEV_UNITY_PROGRAM_BATCH. A file whose file-scope `using namespace` or
# macros would reach the files after it in a batch goes last in its batch,
# so that it reaches none. Files (and targets) that cannot share a batch at
# all are listed in cmake/UnitySkips.cmake, each with its reason. Off by default, so that a
# developer's incremental build recompiles one file per edited file.
option(RAZEV_UNITY "Compile each target's sources in batches (unity build); CI turns it on" OFF)
# RAZEV_PCH precompiles GoogleTest and GoogleMock once for every test
# program (the programs ky_test_headers, and ky_test_headers_qt for those
# that link Qt); a test program with definitions of its own precompiles
# them for itself.
option(RAZEV_PCH "Precompile the GoogleTest and GoogleMock headers for the test programs; CI turns it on" OFF)
# RAZEV_LINKER=lld links with LLVM's linker (Debian's lld), several times
# faster than the default on the test programs' debug information.
set(RAZEV_LINKER "" CACHE STRING "Linker for -fuse-ld= (lld), empty for the compiler's default")
set(RAZEV_UNITY_LIBRARY_BATCH 8 CACHE STRING "Sources a batch of a library in a unity build")
set(RAZEV_UNITY_PROGRAM_BATCH 8 CACHE STRING "Sources a batch of a program in a unity build")

if(RAZEV_LINKER)
  add_link_options(-fuse-ld=${RAZEV_LINKER})
endif()
# ccache caches a compilation that uses a precompiled header only with these
# sloppinesses (and clang's header without its time stamp, below).
if(RAZEV_PCH AND RAZEV_CCACHE)
  set(razev_launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${RAZEV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${razev_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${razev_launcher})
endif()

if(RAZEV_UNITY)
  include(${CMAKE_CURRENT_LIST_DIR}/UnitySkips.cmake)
  # g++ warns of a class with a base or member from an anonymous namespace
  # unless the class is in the file being compiled, and in a batch no source
  # is that file: every test fixture would be reported. The warning guards
  # headers, which a build without RAZEV_UNITY still checks with it.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# razev_unity_target(<target>): lists the sources of one target that join
# batches, with the batch size of its kind.
function(razev_unity_target target)
  if(target IN_LIST RAZEV_UNITY_SKIP_TARGETS)
    return()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    set(size ${RAZEV_UNITY_PROGRAM_BATCH})
  elseif(kind MATCHES "^(STATIC|SHARED|OBJECT|MODULE)_LIBRARY$")
    set(size ${RAZEV_UNITY_LIBRARY_BATCH})
  else()
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched)
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    # Generated sources (the export table's, moc's) are compiled alone.
    if(NOT EXISTS ${path} OR NOT path MATCHES "^${PROJECT_SOURCE_DIR}/" OR path MATCHES "^${PROJECT_BINARY_DIR}/")
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(NOT rel IN_LIST RAZEV_UNITY_SKIPS)
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  list(JOIN batched ";" joined)
  set_property(GLOBAL APPEND_STRING PROPERTY RAZEV_UNITY_LISTING "${target}\t${size}\t${joined}\n")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

set(RAZEV_TEST_PCH_HEADERS <gmock/gmock.h> <gtest/gtest.h>)

# A precompiled header that does not fit is an error, not a slow build; clang
# writes it without a time stamp, so that ccache can cache its users.
function(razev_pch_options target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>
                                           "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()

# razev_links_qt(<target> <out>): true when <target> links Qt, itself or
# through the libraries it links.
function(razev_links_qt target out)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(kind ${item} TYPE)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${item} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
    get_target_property(libs ${item} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# razev_test_pch(<target>): a test program uses the precompiled GoogleTest
# and GoogleMock headers.
function(razev_test_pch target)
  get_target_property(kind ${target} TYPE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(NOT kind STREQUAL "EXECUTABLE" OR target MATCHES "^ky_test_headers" OR NOT libs MATCHES "GTest::")
    return()
  endif()
  # The headers are C++: a C source of a test program goes without them.
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
  if(sources)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  razev_links_qt(${target} qt)
  if(definitions)
    target_precompile_headers(${target} PRIVATE ${RAZEV_TEST_PCH_HEADERS})
  elseif(qt)
    # Qt makes its users position-independent code (-fPIC, not -fPIE).
    target_precompile_headers(${target} REUSE_FROM ky_test_headers_qt)
  else()
    target_precompile_headers(${target} REUSE_FROM ky_test_headers)
  endif()
  razev_pch_options(${target})
endfunction()

# razev_build_speed(): lays the batches of every target of the tree and
# gives the test programs their precompiled headers (called once, at the
# end of the top-level CMakeLists.txt).
function(razev_build_speed)
  set(pch ${RAZEV_PCH})
  # With the headers precompiled, g++ -O3 inlines std::string's copies in
  # the tests in a way that its -Wstringop-overflow and -Warray-bounds take
  # for overflows (g++ 12): an optimised g++ build compiles them in full.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(pch OFF)
  endif()
  if(pch AND RAZEV_TESTS)
    file(WRITE ${PROJECT_BINARY_DIR}/pch/TestHeaders.cpp "// Precompiles the test headers.\n")
    add_executable(ky_test_headers ${PROJECT_BINARY_DIR}/pch/TestHeaders.cpp)
    target_link_libraries(ky_test_headers PRIVATE GTest::gtest_main GTest::gmock)
    target_precompile_headers(ky_test_headers PRIVATE ${RAZEV_TEST_PCH_HEADERS})
    razev_pch_options(ky_test_headers)
    # The same for the test programs that link Qt.
    add_executable(ky_test_headers_qt ${PROJECT_BINARY_DIR}/pch/TestHeaders.cpp)
    target_link_libraries(ky_test_headers_qt PRIVATE GTest::gtest_main GTest::gmock Qt6::Core)
    target_precompile_headers(ky_test_headers_qt PRIVATE ${RAZEV_TEST_PCH_HEADERS})
    razev_pch_options(ky_test_headers_qt)
  endif()
  if(NOT RAZEV_UNITY AND NOT pch)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      if(RAZEV_UNITY)
        razev_unity_target(${target})
      endif()
      if(pch AND RAZEV_TESTS)
        razev_test_pch(${target})
      endif()
    endforeach()
  endwhile()
  if(NOT RAZEV_UNITY)
    return()
  endif()
  # cmake/unity_batches.py lays the batches of every target at once.
  get_property(listing GLOBAL PROPERTY RAZEV_UNITY_LISTING)
  file(WRITE ${PROJECT_BINARY_DIR}/unity/targets.txt "${listing}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_batches.py
                          ${PROJECT_BINARY_DIR}/unity/targets.txt ${PROJECT_BINARY_DIR}/unity/batches.cmake
                          ${PROJECT_SOURCE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  include(${PROJECT_BINARY_DIR}/unity/batches.cmake)
endfunction()
