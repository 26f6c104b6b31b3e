# Flags and helpers shared by every library of the tree.

# Warnings apply to our own targets only; dependencies come in through
# imported targets whose include folders are -isystem.
add_library(orvo_warnings INTERFACE)
target_compile_options(orvo_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wno-unused-parameter>)

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(ORVO_SANITIZE=1)
endif()

# Frame pointers keep captured call stacks complete in optimised builds.
add_compile_options(-fno-omit-frame-pointer)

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

# orvo_library(name DIRS dir... LINKS lib...): one static library per area,
# built from every source file in its folders.
function(orvo_library name)
  cmake_parse_arguments(A "" "" "DIRS;LINKS;PUBLIC_INCLUDES" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    # An area whose first sources have not arrived yet.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_LINKS})
    target_include_directories(${name} INTERFACE ${A_PUBLIC_INCLUDES})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE orvo_warnings)
  target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDES})
endfunction()

# orvo_test(name DIRS dir... LINKS lib...): one Catch2 program per library,
# each test case registered with CTest.
function(orvo_test name)
  cmake_parse_arguments(A "" "" "DIRS;LINKS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LINKS} orvo_test_main orvo_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ORVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    ORVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  catch_discover_tests(${name}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;ORVO_TEST=1")
endfunction()

if(ORVO_BUILD_FUZZ)
  # Every library is instrumented for coverage; only the fuzz programs link
  # the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
