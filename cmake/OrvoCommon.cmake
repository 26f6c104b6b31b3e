# Flags and helpers shared by every library of the tree.
#
# What applies to every target (unity batches, the linker, debug
# information, coverage instrumentation for the fuzzers) is set here or in
# orvo_finalize_targets() at the end of the top-level CMakeLists.txt, so a
# new library or test program gets it without a line of its own.

include(CheckLinkerFlag)

# ----------------------------------------------------------------- options

# Unity builds compile a library's sources in batches of one translation
# unit each. Batches of 8 were measured fastest for cold and warm builds
# alike (README, "Unity builds"); a file that cannot share a batch is
# marked SKIP_UNITY_BUILD_INCLUSION.
option(ORVO_UNITY_BUILD "Compile sources in unity batches" ON)
set(ORVO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch of a library or test program")
# Sources of this size or more (an amalgamation) always compile alone.
set(ORVO_UNITY_MAX_SOURCE_BYTES 262144 CACHE STRING "Sources this large are kept out of unity batches")

# full: -g as the build type gives it; lines: line tables only, enough for
# call stacks with file and line; none: no debug information.
set(ORVO_DEBUG_INFO "full" CACHE STRING "Debug information: full, lines or none")
set_property(CACHE ORVO_DEBUG_INFO PROPERTY STRINGS full lines none)

# auto: mold, else lld, else the compiler's default linker.
set(ORVO_LINKER "auto" CACHE STRING "Linker: auto, mold, lld or default")
set_property(CACHE ORVO_LINKER PROPERTY STRINGS auto mold lld default)

# Test code is glue around the libraries: optimising it costs far more
# compile time than it saves at run time, above all under the sanitizers.
if(ORVO_SANITIZE)
  set(_orvo_test_opt_default "-O0")
else()
  set(_orvo_test_opt_default "")
endif()
set(ORVO_TEST_OPTIMIZE "${_orvo_test_opt_default}" CACHE STRING
    "Optimisation flag for test code (empty: as the build type says)")
# A precompiled header records the absolute paths of its build folder, so
# every object that uses it misses the cache in another checkout: CI, which
# always builds in a fresh clone, turns it off (README, "Build times").
option(ORVO_TEST_PCH "Precompile the test framework's header for the test programs" ON)

# ------------------------------------------------------------------- ccache

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths relative to the source tree and no hashed working folder: a clone
  # in another folder hits the cache of this one. Precompiled headers are
  # cacheable only with the sloppiness below.
  set(_orvo_launcher env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_orvo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvo_launcher})
endif()

# ---------------------------------------------------------------- warnings

# Warnings apply to our own targets only; dependencies come in through
# imported targets whose include folders are -isystem.
add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wno-unused-parameter>)
if(ORVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, and GCC then takes a class
  # of a .cpp with a member from its anonymous namespace for a header's.
  target_compile_options(orvo_warnings INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# --------------------------------------------------------- sanitizers, debug

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(ORVO_SANITIZE=1)
endif()

# Frame pointers keep captured call stacks complete in optimised builds.
add_compile_options(-fno-omit-frame-pointer)

# Comes after the build type's -g, so it wins.
if(ORVO_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
elseif(ORVO_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
endif()
# Debug information and __FILE__ name the source tree relative to its root.
# A unity batch includes its sources by absolute path, so without the map
# every __FILE__ (each assertion's) would carry the clone's folder into the
# preprocessed text and no other clone would hit the cache.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# ------------------------------------------------------------------- linker

set(_orvo_linker "")
if(ORVO_LINKER STREQUAL "auto")
  foreach(l mold lld)
    check_linker_flag(CXX "-fuse-ld=${l}" ORVO_HAS_LINKER_${l})
    if(ORVO_HAS_LINKER_${l})
      set(_orvo_linker ${l})
      break()
    endif()
  endforeach()
elseif(NOT ORVO_LINKER STREQUAL "default")
  set(_orvo_linker ${ORVO_LINKER})
endif()
if(_orvo_linker)
  add_link_options(-fuse-ld=${_orvo_linker})
  message(STATUS "Linking with ${_orvo_linker}")
endif()

# ---------------------------------------------------------------- libraries

set(CMAKE_UNITY_BUILD ${ORVO_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BATCH_SIZE})

# libbacktrace ships with GCC: it turns return addresses into function,
# file and line for the call stacks of exceptions and faults.
execute_process(COMMAND gcc -print-file-name=include
                OUTPUT_VARIABLE ORVO_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gcc -print-file-name=libbacktrace.a
                OUTPUT_VARIABLE ORVO_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${ORVO_LIBBACKTRACE}" OR NOT EXISTS "${ORVO_GCC_INCLUDE}/backtrace.h")
  message(FATAL_ERROR "libbacktrace (part of GCC) was not found")
endif()
add_library(orvo_backtrace STATIC IMPORTED)
set_target_properties(orvo_backtrace PROPERTIES IMPORTED_LOCATION "${ORVO_LIBBACKTRACE}")
# Only backtrace.h is wanted from GCC's private folder; a copy in the
# build tree keeps the other compiler headers there out of the search path.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/backtrace-include)
configure_file(${ORVO_GCC_INCLUDE}/backtrace.h ${CMAKE_BINARY_DIR}/backtrace-include/backtrace.h COPYONLY)
target_include_directories(orvo_backtrace SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/backtrace-include)

# orvo_library(name DIRS dir... LINKS lib... [EXCLUDE file...]): one static
# library per area, built from every source file in its folders.
function(orvo_library name)
  cmake_parse_arguments(A "" "" "DIRS;LINKS;PUBLIC_INCLUDES;PRIVATE_LINKS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  foreach(x IN LISTS A_EXCLUDE)
    get_filename_component(x ${x} ABSOLUTE)
    list(REMOVE_ITEM srcs ${x})
  endforeach()
  if(NOT srcs)
    # An area whose first sources have not arrived yet.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_LINKS})
    target_include_directories(${name} INTERFACE ${A_PUBLIC_INCLUDES})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE orvo_warnings ${A_PRIVATE_LINKS})
  target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDES})
endfunction()

# -------------------------------------------------------------------- tests

# orvo_test(name DIRS dir... LINKS lib...): one Catch2 program per library.
# Each source file is one CTest entry ("name:file") that runs the file's
# test cases in one process: a sanitizer program's start-up would otherwise
# be paid once per test case. Catch2 names every failing case in the
# entry's output.
#
# orvo_test(name FILES pattern... LINKS lib...) builds a program from chosen
# files of a folder instead.
function(orvo_test name)
  cmake_parse_arguments(A "" "" "DIRS;FILES;LINKS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(f IN LISTS A_FILES)
    file(GLOB s CONFIGURE_DEPENDS ${f})
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LINKS} orvo_test_main orvo_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  orvo_test_code(${name})
  # The folders are read at run time through a generated source, so no
  # absolute path of this clone enters the test objects or the cache key.
  set(paths_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(CONFIGURE OUTPUT ${paths_src} CONTENT
"// Generated: where the test program finds its data and the source tree.
extern \"C\" const char* orvoTestDataDir() { return \"${CMAKE_CURRENT_SOURCE_DIR}\"; }
extern \"C\" const char* orvoSourceDir() { return \"${CMAKE_SOURCE_DIR}\"; }
")
  target_sources(${name} PRIVATE ${paths_src})
  set_source_files_properties(${paths_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                              SKIP_PRECOMPILE_HEADERS ON)
  foreach(src IN LISTS srcs)
    # A file without visible test cases gets no entry: an entry that
    # matches no case fails, so a lost tag cannot pass silently.
    file(STRINGS ${src} cases REGEX "^[ \t]*(TEST_CASE|SCENARIO|TEMPLATE_TEST_CASE|TEST_CASE_METHOD)")
    list(FILTER cases EXCLUDE REGEX "\\[\\.")
    if(NOT cases)
      continue()
    endif()
    get_filename_component(stem ${src} NAME_WE)
    # Hidden cases ([.]) run only when asked for by name, as before.
    add_test(NAME ${name}:${stem}
             COMMAND ${name} "[#${stem}]~[.]" --filenames-as-tags)
    set_tests_properties(${name}:${stem} PROPERTIES
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;ORVO_TEST=1"
      LABELS ${name}
      FAIL_REGULAR_EXPRESSION "No test cases matched")
  endforeach()
endfunction()

# Test code: its own optimisation level, the framework's header
# precompiled, the source folders known through orvoTestDataDir().
function(orvo_test_code target)
  if(ORVO_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE ${ORVO_TEST_OPTIMIZE})
  endif()
  # Found through the tests/ include folder, so the command line names no
  # absolute path of the checkout.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE "SHELL:-include test_paths.h")
  if(ORVO_TEST_PCH)
    target_precompile_headers(${target} PRIVATE <catch2/catch.hpp>)
  endif()
endfunction()

# ----------------------------------------------------------- finishing pass

function(_orvo_targets_in dir out)
  get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subs)
    _orvo_targets_in(${s} more)
    list(APPEND t ${more})
  endforeach()
  set(${out} ${t} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt: applies to every
# target of the tree, however it was made.
function(orvo_finalize_targets)
  _orvo_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # An amalgamation would make its whole batch recompile on every change
    # of a neighbour, and its size gains nothing from batching.
    get_target_property(srcs ${t} SOURCES)
    get_target_property(srcdir ${t} SOURCE_DIR)
    foreach(s IN LISTS srcs)
      if(s MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${s})
        set(s ${srcdir}/${s})
      endif()
      if(EXISTS ${s} AND s MATCHES "\\.(c|cc|cpp|cxx)$")
        file(SIZE ${s} bytes)
        if(bytes GREATER_EQUAL ORVO_UNITY_MAX_SOURCE_BYTES)
          set_property(SOURCE ${s} TARGET_DIRECTORY ${t} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
    # Every library the fuzz programs may link is instrumented for coverage
    # (the test framework's runner is not: it would cost a third more
    # compile time for nothing); only the fuzz programs link the driver.
    string(FIND "${srcdir}/" "${CMAKE_SOURCE_DIR}/tests/" in_tests)
    if(ORVO_BUILD_FUZZ AND type MATCHES "LIBRARY" AND NOT in_tests EQUAL 0)
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()
