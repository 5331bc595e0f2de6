# razev_interfaces(TARGET <target> LIBRARY <library> FOLDER <folder> [READS <folders>...])
#
# Every remote interface is described once, in a .iface file of a folder of
# descriptions; dof_comm/interfaces/generate_interface.py writes its header
# (target, method descriptions, dispatcher, proxy and stub) into the build
# tree, under the include name the description gives. The custom target
# <target> generates every description of <folder>; <library> is built
# after it and finds the headers. A description may extend one of another
# folder: READS names those folders, whose descriptions it then depends on.
function(razev_interfaces)
  cmake_parse_arguments(RI "" "TARGET;LIBRARY;FOLDER" "READS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(generated_root ${PROJECT_BINARY_DIR}/generated)
  set(generator ${PROJECT_SOURCE_DIR}/dof_comm/interfaces/generate_interface.py)
  file(GLOB descriptions CONFIGURE_DEPENDS ${RI_FOLDER}/*.iface)
  set(read ${descriptions})
  foreach(folder ${RI_READS})
    file(GLOB more CONFIGURE_DEPENDS ${folder}/*.iface)
    list(APPEND read ${more})
  endforeach()
  set(generated_headers)
  foreach(description ${descriptions})
    file(STRINGS ${description} header_line REGEX "^header ")
    string(REGEX REPLACE "^header +" "" header "${header_line}")
    # A description reads the descriptions it extends, so it depends on all.
    add_custom_command(OUTPUT ${generated_root}/${header}
                       COMMAND Python3::Interpreter ${generator} ${description} ${generated_root}/${header}
                       DEPENDS ${generator} ${read}
                       COMMENT "Generating ${header}")
    list(APPEND generated_headers ${generated_root}/${header})
  endforeach()
  add_custom_target(${RI_TARGET} DEPENDS ${generated_headers})
  add_dependencies(${RI_LIBRARY} ${RI_TARGET})
  target_include_directories(${RI_LIBRARY} PUBLIC ${generated_root})
endfunction()
