# How fast the tree compiles: unity builds and the linker. Neither changes
# what is built, only how many compiler runs build it and how fast it links.
#
# RAZEV_UNITY compiles each target's sources in batches, one compiler run a
# batch: libraries RAZEV_UNITY_LIBRARY_BATCH files a batch, test and other
# programs RAZEV_UNITY_PROGRAM_BATCH. A file whose file-scope `using
# namespace` or macros would reach the files after it in a batch goes last
# in its batch, so that it reaches none. Files (and targets) that cannot
# share a batch at all are listed in cmake/UnitySkips.cmake, each with its
# reason. Off by default, so that a developer's incremental build recompiles
# one file per edited file.
#
# The batch files are our own rather than CMake's unity build: they include
# their sources by a path relative to the batch file, so that the compiler
# cache (with CCACHE_BASEDIR at the top of the tree) finds a batch compiled
# in another clone of the tree, as it does a plain source.
option(RAZEV_UNITY "Compile each target's sources in batches (unity build); CI turns it on" OFF)
# RAZEV_LINKER=lld links with LLVM's linker (Debian's lld), several times
# faster than the default on the test programs' debug information.
set(RAZEV_LINKER "" CACHE STRING "Linker for -fuse-ld= (lld), empty for the compiler's default")
set(RAZEV_UNITY_LIBRARY_BATCH 8 CACHE STRING "Sources a batch of a library in a unity build")
set(RAZEV_UNITY_PROGRAM_BATCH 8 CACHE STRING "Sources a batch of a program in a unity build")

# RAZEV_PCH compiles the heaviest system headers once, as a precompiled
# header that every C++ source of the tree loads in place of parsing them:
# GoogleTest's and the standard library's for the test programs, the
# standard library's for the libraries and the other programs. One header
# is compiled for each kind of target and set of flags, in a small target
# of its own, and every target of that kind and flags reuses it. Only
# system headers go in it (and, for a target with tree paths,
# platform/tests/TreePath.h, which its compile line included first anyway),
# none of the project's, so it hides no include of one library's header by
# another (scripts/check_layers.py reads the sources' own includes).
# GoogleMock, which few tests include, stays out, so that a test using it
# without its include still fails to compile. With g++ a clone of the tree
# in another folder finds the headers and the objects using them in the
# compiler cache (the generated header names the tree's own header by its
# include path, so that it reads the same in every clone); with clang it
# finds none (clang's header records the absolute paths of the build folder
# it was made in, and ccache keeps the paths of its -Xclang options).
option(RAZEV_PCH "Compile the system headers once, as precompiled headers; CI turns it on" OFF)

if(RAZEV_LINKER)
  add_link_options(-fuse-ld=${RAZEV_LINKER})
endif()
if(RAZEV_PCH AND RAZEV_CCACHE)
  # The compiler cache stores a precompiled header and the objects built
  # with it only when told that the header's macros, its time stamp and the
  # times of the files it holds need not be part of their key (clang writes
  # no time stamp: -fno-pch-timestamp below).
  set(RAZEV_PCH_SLOPPINESS pch_defines,time_macros,include_file_mtime,include_file_ctime)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${RAZEV_PCH_SLOPPINESS} ${RAZEV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
if(RAZEV_UNITY)
  include(${CMAKE_CURRENT_LIST_DIR}/UnitySkips.cmake)
  # g++ warns of a class with a base or member from an anonymous namespace
  # unless the class is in the file being compiled, and in a batch no source
  # is that file: every test fixture would be reported. The warning guards
  # headers, which a build without RAZEV_UNITY still checks with it.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# The properties that give one source flags of its own: such a source is
# compiled alone, as its flags would reach the whole batch.
set(RAZEV_UNITY_SOURCE_FLAGS COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                             SKIP_UNITY_BUILD_INCLUSION)

# razev_unity_target(<target>): lists the sources of one target that may
# join batches, with the batch size of its kind, and every source it
# compiles with the folder whose properties it takes.
function(razev_unity_target target)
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
  set(compiled)
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    list(APPEND compiled ${path})
    # Generated sources (the export table's, moc's) are compiled alone.
    if(NOT EXISTS ${path} OR NOT path MATCHES "^${PROJECT_SOURCE_DIR}/" OR path MATCHES "^${PROJECT_BINARY_DIR}/")
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel IN_LIST RAZEV_UNITY_SKIPS)
      continue()
    endif()
    set(own_flags FALSE)
    foreach(property ${RAZEV_UNITY_SOURCE_FLAGS})
      get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(own_flags TRUE)
      endif()
    endforeach()
    if(NOT own_flags)
      list(APPEND batched ${path})
    endif()
  endforeach()
  if(compiled)
    list(JOIN compiled ";" joined)
    set_property(GLOBAL APPEND_STRING PROPERTY RAZEV_UNITY_COMPILED "${source_dir}\t${joined}\n")
  endif()
  list(LENGTH batched count)
  if(target IN_LIST RAZEV_UNITY_SKIP_TARGETS OR count LESS 2)
    return()
  endif()
  list(JOIN batched ";" joined)
  set_property(GLOBAL APPEND_STRING PROPERTY RAZEV_UNITY_LISTING "${target}\t${size}\t${source_dir}\t${joined}\n")
endfunction()

# razev_unity_batch(<target> <batch file> <source>...): compiles the sources
# of one batch as the batch file, which includes them. The sources stay in
# the target (its moc and its IDE listing see them) but are no longer
# compiled on their own.
function(razev_unity_batch target batch)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch})
endfunction()

# The system headers of the precompiled headers (RAZEV_PCH): those most
# sources include, and GoogleTest's for the test programs.
set(RAZEV_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <string> <string_view>
    <thread> <utility> <vector>)
set(RAZEV_PCH_TEST_HEADERS <gtest/gtest.h>)

# razev_pch_host(<out> <kind> <qt> <options> <headers>...): the name of
# the target of kind EXECUTABLE or STATIC_LIBRARY that compiles, with the
# flags every target of its kind has plus <options> (a list) and, where <qt>
# is true, those of Qt, the precompiled header of <headers>; made on first
# use, one for each kind, Qt or not, set of options and headers.
function(razev_pch_host out kind qt options)
  string(MD5 key "${kind};${qt};${options};${ARGN}")
  get_property(host GLOBAL PROPERTY RAZEV_PCH_HOST_${key})
  if(NOT host)
    get_property(count GLOBAL PROPERTY RAZEV_PCH_HOSTS)
    if(NOT count)
      set(count 0)
    endif()
    set(host razev_pch_${count})
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY RAZEV_PCH_HOSTS ${count})
    set_property(GLOBAL PROPERTY RAZEV_PCH_HOST_${key} ${host})
    set(source ${PROJECT_BINARY_DIR}/pch/${host}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    if(kind STREQUAL "EXECUTABLE")
      add_executable(${host} EXCLUDE_FROM_ALL ${source})
    else()
      add_library(${host} STATIC EXCLUDE_FROM_ALL ${source})
    endif()
    target_compile_options(${host} PRIVATE ${options})
    set(headers ${ARGN})
    if(<gtest/gtest.h> IN_LIST headers)
      target_link_libraries(${host} PRIVATE GTest::gtest)
    endif()
    if(qt)
      target_link_libraries(${host} PRIVATE Qt6::Core)
    endif()
    # The tree's own headers are named by their include path.
    target_include_directories(${host} PRIVATE ${PROJECT_SOURCE_DIR})
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${host} PRIVATE ${headers})
    # clang writes the header's time stamp into it by default, which would
    # make every build's header differ and the cache miss the objects using it.
    target_compile_options(${host} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>)
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# razev_links_qt(<target> <out>): whether <target> links Qt, itself or
# through the project's libraries it links. Qt has everything that links it
# compiled as position-independent code for a library (-fPIC), which a
# program's precompiled header must match.
function(razev_links_qt target out)
  set(queue ${target})
  set(seen)
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6?::")
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(kind ${item} TYPE)
    set(links)
    if(NOT kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# razev_pch_target(<target>): has <target> use the precompiled header of
# its kind and flags: a test program (one linking GoogleTest) GoogleTest's
# and the standard library's headers, another program or a library the
# standard library's; with the tree paths' header where the target has
# tree paths (razev_tree_paths), which the precompiled header then includes
# in place of the compile line.
function(razev_pch_target target)
  get_target_property(kind ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  if(imported OR target MATCHES "^razev_pch_")
    return()
  endif()
  get_target_property(links ${target} LINK_LIBRARIES)
  set(headers ${RAZEV_PCH_HEADERS})
  if(kind STREQUAL "EXECUTABLE" AND "GTest::gtest_main" IN_LIST links)
    list(APPEND headers ${RAZEV_PCH_TEST_HEADERS})
  elseif(NOT kind MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
    return()
  endif()
  if(kind STREQUAL "EXECUTABLE")
    set(host_kind EXECUTABLE)
  else()
    set(host_kind STATIC_LIBRARY)
  endif()
  get_target_property(tree_paths ${target} RAZEV_TREE_PATHS)
  if(tree_paths)
    # By its include path, not its absolute one: the generated header then
    # reads the same in every clone of the tree.
    list(APPEND headers <platform/tests/TreePath.h>)
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options)
  endif()
  set(qt)
  if(kind STREQUAL "EXECUTABLE")
    razev_links_qt(${target} qt)
  endif()
  razev_pch_host(host ${host_kind} "${qt}" "${options}" ${headers})
  target_precompile_headers(${target} REUSE_FROM ${host})
  # The headers are C++ only: a C source of the target compiles without them.
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# razev_build_speed(): lays the batches of every target of the tree and
# gives each its precompiled header (called once, at the end of the
# top-level CMakeLists.txt).
function(razev_build_speed)
  if(NOT RAZEV_UNITY AND NOT RAZEV_PCH)
    return()
  endif()
  set(all_targets)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all_targets ${targets})
  endwhile()
  if(RAZEV_PCH)
    foreach(target ${all_targets})
      razev_pch_target(${target})
    endforeach()
  endif()
  if(NOT RAZEV_UNITY)
    return()
  endif()
  foreach(target ${all_targets})
    razev_unity_target(${target})
  endforeach()
  # cmake/unity_batches.py lays the batches of every target at once.
  get_property(listing GLOBAL PROPERTY RAZEV_UNITY_LISTING)
  get_property(compiled GLOBAL PROPERTY RAZEV_UNITY_COMPILED)
  file(WRITE ${PROJECT_BINARY_DIR}/unity/targets.txt "${listing}")
  file(WRITE ${PROJECT_BINARY_DIR}/unity/compiled.txt "${compiled}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_batches.py
                          ${PROJECT_BINARY_DIR}/unity/targets.txt ${PROJECT_BINARY_DIR}/unity/compiled.txt
                          ${PROJECT_BINARY_DIR}/unity/batches.cmake ${PROJECT_SOURCE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  include(${PROJECT_BINARY_DIR}/unity/batches.cmake)
endfunction()
