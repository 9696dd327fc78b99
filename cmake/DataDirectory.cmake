# Where the installed game lives, and the small module that lets the installed program find its
# data folder from its own location. The install rules and the module read the same two
# folders, so the program always looks where the files were put.
set(FENLARK_INSTALL_BINDIR games)
set(FENLARK_INSTALL_DATADIR share/games/fenlark)
file(RELATIVE_PATH FENLARK_DATA_FROM_BIN /prefix/${FENLARK_INSTALL_BINDIR}
    /prefix/${FENLARK_INSTALL_DATADIR})

add_library(fenlark_datadir STATIC ${CMAKE_SOURCE_DIR}/src/platform/DataDirectory.cpp)
target_include_directories(fenlark_datadir PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(fenlark_datadir PRIVATE
    FENLARK_DATA_FROM_BIN="${FENLARK_DATA_FROM_BIN}"
    FENLARK_BIN_DIR_NAME="${FENLARK_INSTALL_BINDIR}")

if(FENLARK_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(DataDirectoryProbe ${CMAKE_SOURCE_DIR}/tests/platform/DataDirectoryProbe.cpp)
    target_link_libraries(DataDirectoryProbe PRIVATE fenlark_datadir)
    add_executable(DataDirectoryTest ${CMAKE_SOURCE_DIR}/tests/platform/DataDirectoryTest.cpp)
    target_link_libraries(DataDirectoryTest PRIVATE fenlark_datadir GTest::gtest_main)
    target_compile_definitions(DataDirectoryTest PRIVATE
        FENLARK_DATADIR_PROBE="$<TARGET_FILE:DataDirectoryProbe>")
    add_dependencies(DataDirectoryTest DataDirectoryProbe)
    gtest_discover_tests(DataDirectoryTest DISCOVERY_TIMEOUT 60)
endif()
