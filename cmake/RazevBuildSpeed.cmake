# How fast the tree compiles: unity builds and the linker. Neither changes
# what is built, only how many compiler runs build it and how fast it links.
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
# RAZEV_LINKER=lld links with LLVM's linker (Debian's lld), several times
# faster than the default on the test programs' debug information.
set(RAZEV_LINKER "" CACHE STRING "Linker for -fuse-ld= (lld), empty for the compiler's default")
set(RAZEV_UNITY_LIBRARY_BATCH 8 CACHE STRING "Sources a batch of a library in a unity build")
set(RAZEV_UNITY_PROGRAM_BATCH 8 CACHE STRING "Sources a batch of a program in a unity build")

if(RAZEV_LINKER)
  add_link_options(-fuse-ld=${RAZEV_LINKER})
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

# razev_build_speed(): lays the batches of every target of the tree (called
# once, at the end of the top-level CMakeLists.txt).
function(razev_build_speed)
  if(NOT RAZEV_UNITY)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      razev_unity_target(${target})
    endforeach()
  endwhile()
  # cmake/unity_batches.py lays the batches of every target at once.
  get_property(listing GLOBAL PROPERTY RAZEV_UNITY_LISTING)
  file(WRITE ${PROJECT_BINARY_DIR}/unity/targets.txt "${listing}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_batches.py
                          ${PROJECT_BINARY_DIR}/unity/targets.txt ${PROJECT_BINARY_DIR}/unity/batches.cmake
                          ${PROJECT_SOURCE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  include(${PROJECT_BINARY_DIR}/unity/batches.cmake)
endfunction()
