# One static library per source folder: every .cpp in the folder is part of it, and with
# RECURSE also those of its sub-folders (a library split into folders by job).
# Usage: vetrel2_library(NAME foundation [RECURSE] DEPS platform_os ... PRIVATE_DEPS ...)
function(vetrel2_library)
  cmake_parse_arguments(ARG "RECURSE" "NAME" "DEPS;PRIVATE_DEPS" ${ARGN})
  set(_glob GLOB)
  if(ARG_RECURSE)
    set(_glob GLOB_RECURSE)
  endif()
  file(${_glob} _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${ARG_NAME} STATIC ${_sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vetrel2_warnings(${ARG_NAME})
endfunction()

# One test program per test folder: every *Test.cpp in the folder, run by ctest.
# Usage: vetrel2_tests(NAME foundation_tests DEPS foundation)
function(vetrel2_tests)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${ARG_NAME} ${_sources})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE
    VETREL2_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    VETREL2_DATA="${CMAKE_SOURCE_DIR}/data")
  vetrel2_warnings(${ARG_NAME})
  # A test's own time limit wins over ctest's --timeout, so the sanitizer builds, which run
  # the four-worker render tests five to fifteen times slower, get a longer one here.
  set(_timeout 300)
  if(VETREL2_TSAN OR VETREL2_ASAN)
    set(_timeout 1800)
  endif()
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${_timeout})
endfunction()

# A script that drives a real program on a virtual display as a person would, run as
# bash <script> <args...> <work name>; it exits 77 (skipped, with its reason) where a tool
# is missing. Each has a display of its own (xvfb-driver.sh), so they run side by side, and
# each run a work folder of its own under TMPDIR named after the work name: two runs of the
# suite on one build never share one.
# Usage: vetrel2_display_test(NAME AppSmokeUnderXvfb SCRIPT smoke-test.sh [TIMEOUT 400]
#                             ARGS $<TARGET_FILE:vetrel2> ... WORK smoke)
function(vetrel2_display_test)
  cmake_parse_arguments(ARG "" "NAME;SCRIPT;TIMEOUT;WORK" "ARGS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # A sanitized program starts and draws several times slower: the driver's waits for it
  # (xvfb-driver.sh) and the test's own limit grow by the same factor.
  set(_wait_scale 1)
  if(VETREL2_TSAN OR VETREL2_ASAN)
    set(_wait_scale 5)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${_wait_scale}")
  add_test(NAME ${ARG_NAME}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SCRIPT} ${ARG_ARGS} ${ARG_WORK})
  set_tests_properties(${ARG_NAME} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT VETREL2_WAIT_SCALE=${_wait_scale})
endfunction()

# One libFuzzer target, built only when scripts/fuzz configures a clang build with
# VETREL2_FUZZ. Usage: vetrel2_fuzzer(NAME palette_file_fuzz SOURCE PaletteFileFuzz.cpp DEPS effect)
function(vetrel2_fuzzer)
  cmake_parse_arguments(ARG "" "NAME;SOURCE" "DEPS" ${ARGN})
  if(NOT (VETREL2_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCE})
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()
