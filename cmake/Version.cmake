# The version the program prints, from the project's version: build/generated/fenlark/Version.h,
# included as "fenlark/Version.h" by whatever links fenlark_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
    ${CMAKE_BINARY_DIR}/generated/fenlark/Version.h @ONLY)
add_library(fenlark_version INTERFACE)
target_include_directories(fenlark_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
