# Helpers shared by every subsystem folder.

# plx_library(<name> SOURCES ... [LIBS ...])
# A static library of one subsystem; the folder's headers are public to its users.
function(plx_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# plx_test(<name> SOURCES ... [LIBS ...])
# A GoogleTest suite registered with CTest; windows run under the offscreen platform.
function(plx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE plx_test_support ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # The time limit only ends a test that hangs: a loaded machine runs a test
  # several times slower (a workbook read back by LibreOffice took 20 s quiet
  # and over 120 s beside eight busy loops), so it is far above any test's
  # own run.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # One variable per property: gtest_discover_tests splits property values at ';'.
    PROPERTIES ENVIRONMENT "PLENVOX_ASSETS=${CMAKE_SOURCE_DIR}/assets"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
               TIMEOUT 600)
endfunction()

# plx_app_link(<lib> ...): libraries the program executable links.
function(plx_app_link)
  set_property(GLOBAL APPEND PROPERTY PLENVOX_APP_LIBS ${ARGN})
endfunction()
