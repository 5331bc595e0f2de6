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
  get_property(compiled GLOBAL PROPERTY RAZEV_UNITY_COMPILED)
  file(WRITE ${PROJECT_BINARY_DIR}/unity/targets.txt "${listing}")
  file(WRITE ${PROJECT_BINARY_DIR}/unity/compiled.txt "${compiled}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_batches.py
                          ${PROJECT_BINARY_DIR}/unity/targets.txt ${PROJECT_BINARY_DIR}/unity/compiled.txt
                          ${PROJECT_BINARY_DIR}/unity/batches.cmake ${PROJECT_SOURCE_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
  include(${PROJECT_BINARY_DIR}/unity/batches.cmake)
endfunction()
