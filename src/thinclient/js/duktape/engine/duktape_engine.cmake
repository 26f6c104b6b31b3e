# The script engine: the duktape-dev amalgamation copied into the build tree
# beside our configuration, our additions applied as a patch, compiled as C++
# in an object library of its own (target duktape_engine). With benchmarks on,
# the stock amalgamation with the same configuration and renamed symbols is
# built too (target duktape_stock), to measure the additions against.

set(ORVO_DUKTAPE_SOURCE_DIR /usr/share/duktape CACHE PATH "Folder of the duktape-dev amalgamation")
set(duk_engine_dir ${CMAKE_CURRENT_LIST_DIR})
set(duk_patch ${duk_engine_dir}/../duktape-2.7.0.patch)
set(duk_prepare ${duk_engine_dir}/prepare_duktape.cmake)
set(duk_overrides ${duk_engine_dir}/duk_config_overrides.h)
set(duk_inputs
  ${ORVO_DUKTAPE_SOURCE_DIR}/duktape.c ${ORVO_DUKTAPE_SOURCE_DIR}/duktape.h
  ${ORVO_DUKTAPE_SOURCE_DIR}/duk_config.h ${duk_prepare} ${duk_overrides})

set(duk_dir ${CMAKE_BINARY_DIR}/duktape)
add_custom_command(
  OUTPUT ${duk_dir}/duktape.c ${duk_dir}/duktape.h ${duk_dir}/duk_config.h
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${ORVO_DUKTAPE_SOURCE_DIR} -DOUTPUT_DIR=${duk_dir}
          -DOVERRIDES=${duk_overrides} -DPATCH=${duk_patch} -P ${duk_prepare}
  DEPENDS ${duk_inputs} ${duk_patch}
  COMMENT "Patching the Duktape amalgamation"
  VERBATIM)
add_custom_target(duktape_sources DEPENDS ${duk_dir}/duktape.c ${duk_dir}/duktape.h ${duk_dir}/duk_config.h)

add_library(duktape_engine OBJECT ${duk_engine_dir}/duktape_unit.cpp)
add_dependencies(duktape_engine duktape_sources)
target_include_directories(duktape_engine PUBLIC ${duk_dir})
# Third-party code: its warnings are not ours to fix. It is a unit on its own
# (a hundred thousand lines with file-local names), never merged with others.
target_compile_options(duktape_engine PRIVATE -w)
set_source_files_properties(${duk_engine_dir}/duktape_unit.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON
  OBJECT_DEPENDS "${duk_dir}/duktape.c;${duk_dir}/duktape.h;${duk_dir}/duk_config.h")

if(ORVO_BUILD_BENCH)
  set(duk_stock_dir ${CMAKE_BINARY_DIR}/duktape-stock)
  add_custom_command(
    OUTPUT ${duk_stock_dir}/duktape.c ${duk_stock_dir}/duktape.h ${duk_stock_dir}/duk_config.h
           ${duk_stock_dir}/duk_stock_rename.h
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${ORVO_DUKTAPE_SOURCE_DIR} -DOUTPUT_DIR=${duk_stock_dir}
            -DOVERRIDES=${duk_overrides} -DRENAME=duk_stock_rename.h -P ${duk_prepare}
    DEPENDS ${duk_inputs}
    COMMENT "Copying the stock Duktape amalgamation for the benchmarks"
    VERBATIM)
  add_custom_target(duktape_stock_sources DEPENDS ${duk_stock_dir}/duktape.c ${duk_stock_dir}/duk_stock_rename.h)
  add_library(duktape_stock OBJECT ${duk_engine_dir}/duktape_stock_unit.cpp)
  add_dependencies(duktape_stock duktape_stock_sources)
  target_include_directories(duktape_stock PRIVATE ${duk_stock_dir})
  # Not a usage requirement: a unit that sees both duktape.h copies would
  # take whichever comes first. Code compiled against the stock engine adds
  # this folder to its own sources only.
  set(ORVO_DUKTAPE_STOCK_DIR ${duk_stock_dir} CACHE INTERNAL "Build-tree copy of the stock Duktape")
  target_compile_options(duktape_stock PRIVATE -w)
  set_source_files_properties(${duk_engine_dir}/duktape_stock_unit.cpp PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON
    OBJECT_DEPENDS "${duk_stock_dir}/duktape.c;${duk_stock_dir}/duk_stock_rename.h")
endif()
