# razev_tree_paths(<target> <NAME> <path> [<NAME> <path>...]): gives the
# sources of <target> each NAME as the path (a const char*) of a program or
# file of the build or source tree. The compile line holds the path from the
# target's own folder, resolved when the program runs (platform/tests/TreePath.h),
# not the absolute path: so the object is the same in every clone of the tree,
# and the compiler cache serves a build in a fresh clone. A path may be a
# generator expression ($<TARGET_FILE:program>).
function(razev_tree_paths target)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    target_compile_definitions(
      ${target} PRIVATE "${name}=RazevTreePath(\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\")")
  endwhile()
  if(RAZEV_PCH)
    # The target's precompiled header includes it (cmake/RazevBuildSpeed.cmake):
    # g++ uses a precompiled header only when nothing comes before it.
    set_property(TARGET ${target} PROPERTY RAZEV_TREE_PATHS ON)
  else()
    target_compile_options(${target} PRIVATE
                           "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/platform/tests/TreePath.h>")
  endif()
endfunction()
