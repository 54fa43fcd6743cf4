# The project's version as a header the programs print with --version:
# kelmar_version gives its includer "KelmarVersion.h".
configure_file(${CMAKE_CURRENT_LIST_DIR}/KelmarVersion.h.in ${PROJECT_BINARY_DIR}/generated/KelmarVersion.h @ONLY)
add_library(kelmar_version INTERFACE)
target_include_directories(kelmar_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
