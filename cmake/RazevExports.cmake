# The exported interface of the protocol library, described once in the
# export table (protocol/api/exports/*.exports, a file per family). The
# generator writes, under ${PROJECT_BINARY_DIR}/generated:
#   protocol/api/public/Razev2.h                     (ky_razev2_public)
#   protocol/api/exports/RazevExportBodies.cpp, Razev2.map, Razev2.names
#                                                    (the shared library Razev2)
#   client/RazevExports.h, .cpp                      (compiled into ky_client)
#   client/RazevWrappers<Family>.cpp                 (compiled into ky_client)
#   client/RazevWrapperMethods.h                     (their declarations, a
#                                                    macro per wrapper class)
#   protocol/api/exports/RazevLegacyMethods.h        (the declarations of the
#                                                    library methods rows call;
#                                                    ky_protocol)
# Variables for the folders that build them: RAZEV_EXPORT_BODIES,
# RAZEV_EXPORT_VERSION_SCRIPT, RAZEV_EXPORT_NAMES, RAZEV_EXPORT_CLIENT_SOURCES;
# every target that compiles a generated file depends on ky_razev2_generated.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(RAZEV_EXPORTS_FOLDER ${PROJECT_SOURCE_DIR}/protocol/api/exports)
set(RAZEV_EXPORTS_GENERATOR ${RAZEV_EXPORTS_FOLDER}/generate_exports.py)
set(RAZEV_GENERATED ${PROJECT_BINARY_DIR}/generated)
file(GLOB RAZEV_EXPORT_TABLES CONFIGURE_DEPENDS ${RAZEV_EXPORTS_FOLDER}/*.exports)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RAZEV_EXPORTS_GENERATOR})

execute_process(COMMAND ${Python3_EXECUTABLE} ${RAZEV_EXPORTS_GENERATOR} --list ${RAZEV_EXPORT_TABLES}
                OUTPUT_VARIABLE razev_export_files OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" razev_export_files "${razev_export_files}")
list(TRANSFORM razev_export_files PREPEND ${RAZEV_GENERATED}/)
add_custom_command(OUTPUT ${razev_export_files}
                   COMMAND Python3::Interpreter ${RAZEV_EXPORTS_GENERATOR} ${RAZEV_GENERATED}
                           ${RAZEV_EXPORT_TABLES}
                   DEPENDS ${RAZEV_EXPORTS_GENERATOR} ${RAZEV_EXPORT_TABLES}
                   COMMENT "Generating the exported interface from its table")
add_custom_target(ky_razev2_generated DEPENDS ${razev_export_files})

set(RAZEV_EXPORT_BODIES ${RAZEV_GENERATED}/protocol/api/exports/RazevExportBodies.cpp)
set(RAZEV_EXPORT_VERSION_SCRIPT ${RAZEV_GENERATED}/protocol/api/exports/Razev2.map)
set(RAZEV_EXPORT_NAMES ${RAZEV_GENERATED}/protocol/api/exports/Razev2.names)
set(RAZEV_EXPORT_CLIENT_SOURCES ${RAZEV_GENERATED}/client/RazevExports.cpp)
foreach(table ${RAZEV_EXPORT_TABLES})
  get_filename_component(family ${table} NAME_WE)
  list(APPEND RAZEV_EXPORT_CLIENT_SOURCES ${RAZEV_GENERATED}/client/RazevWrappers${family}.cpp)
endforeach()

# The public C interface: Razev2Types.h (in the source tree) and the
# generated Razev2.h beside it, both found by their bare names as a C client
# includes them, or as protocol/api/public/... from the project's code.
add_library(ky_razev2_public INTERFACE)
target_include_directories(ky_razev2_public INTERFACE ${PROJECT_SOURCE_DIR}/protocol/api/public
                           ${RAZEV_GENERATED}/protocol/api/public ${RAZEV_GENERATED})
add_dependencies(ky_razev2_public ky_razev2_generated)
razev_register_folder(${PROJECT_SOURCE_DIR}/protocol/api/public ky_razev2_public)
