# Helpers that turn a folder of sources into a target, so adding a file never
# means editing a build script.

set(KELMAR_WARNINGS -Wall -Wextra -Werror)

# The standard headers nearly every source file reads, parsed once per build
# instead of once per file: the first layer compiles them and every other
# layer reuses that. Only headers that never change go in, so editing a
# project header still rebuilds only what includes it. -Winvalid-pch (an
# error under -Werror) says so should a target's flags ever stop matching.
# SDL's flags define _REENTRANT for the targets that use it; a precompiled
# header is only valid where the macros match, so every target has it (with
# glibc it changes nothing else).
add_compile_definitions(_REENTRANT)
set(KELMAR_PRECOMPILED_STD
    <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
    <optional> <span> <string> <string_view> <unordered_map> <utility> <vector>)

# kelmar_precompiled(<target>)
# Gives <target> the shared precompiled standard headers: the first target
# asked compiles them, the others reuse its result.
function(kelmar_precompiled target)
  get_property(host GLOBAL PROPERTY KELMAR_PRECOMPILED_HOST)
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${KELMAR_PRECOMPILED_STD})
    set_property(GLOBAL PROPERTY KELMAR_PRECOMPILED_HOST ${target})
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# kelmar_layer(<name> DIR <folder under src> [DEPS <targets...>])
# A static library kelmar_<name> from every .cpp/.c under src/<folder>
# EXCLUDE names paths under the folder to leave out (sub-folders that are
# layers of their own, or an entry point).
function(kelmar_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/src/${L_DIR}/*.c)
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${L_DIR}/${ex}")
  endforeach()
  set(target kelmar_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${KELMAR_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${L_DEPS})
    kelmar_precompiled(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

# What compiling the tests' own code takes: GoogleTest's macros expand to
# much code that runs once, so it is compiled without optimisation (the
# libraries under test keep the build's), which halves its compile time.
# The GoogleTest and standard headers are precompiled once, by the test
# support library, and reused by every suite.
set(KELMAR_TEST_COMPILE_OPTIONS ${KELMAR_WARNINGS} -O0 -Winvalid-pch)
set(KELMAR_TEST_PRECOMPILED <gtest/gtest.h> <gmock/gmock.h> <filesystem> ${KELMAR_PRECOMPILED_STD})

# kelmar_test_suite(<folder> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable from the .cpp files under tests/<folder>, each test
# case registered with CTest. The folder mirrors src/ and may be nested
# (scene/lightwave makes test_scene_lightwave); a nested suite's files belong
# to it alone, so it is declared before the suite of the folder above it.
function(kelmar_test_suite folder)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  get_property(declared GLOBAL PROPERTY KELMAR_TEST_SUITE_FOLDERS)
  foreach(other IN LISTS declared)
    if(folder MATCHES "^${other}/")
      message(FATAL_ERROR "test suite ${folder}: declare it before ${other}, whose files it takes")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KELMAR_TEST_SUITE_FOLDERS ${folder})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(other IN LISTS declared)
    if(other MATCHES "^${folder}/")
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${other}/")
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${KELMAR_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM kelmar_testsupport)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_LIBS} kelmar_testsupport kelmar_testenvironment GTest::gtest GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${name};${T_LABELS}" TIMEOUT 600)
endfunction()

# kelmar_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(kelmar_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${KELMAR_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# kelmar_fuzzer(<name> SOURCE <file> LIBS <targets...>)
function(kelmar_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_SOURCE})
  target_compile_options(fuzz_${name} PRIVATE ${KELMAR_WARNINGS} -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers fuzz_${name})
endfunction()

# Adds every sub-folder of the current source folder that has a CMakeLists.txt.
function(kelmar_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
