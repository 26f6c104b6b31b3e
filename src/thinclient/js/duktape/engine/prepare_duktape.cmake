# Prepares one copy of the Duktape amalgamation in the build tree (cmake -P).
#
#   SOURCE_DIR  the duktape-dev amalgamation (duktape.c, duktape.h, duk_config.h)
#   OUTPUT_DIR  where the copy goes
#   OVERRIDES   our configuration, put in place of the stock config's override marker
#   PATCH       our engine additions (absent for the stock copy of the benchmarks)
#   RENAME      a header to write that renames every public symbol (stock copy only)
#
# Compiled where it lies, duktape.c would include the stock duk_config.h beside
# it and silently ignore ours; so the three files are copied together and our
# configuration is written into the copy of duk_config.h. Everything is made in
# a staging folder and moved into place only when it all worked, so a patch
# that does not fit fails the build and leaves nothing half-made behind.

foreach(var SOURCE_DIR OUTPUT_DIR OVERRIDES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "prepare_duktape: ${var} is not set")
  endif()
endforeach()

set(stage "${OUTPUT_DIR}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")

foreach(f duktape.c duktape.h duk_config.h)
  if(NOT EXISTS "${SOURCE_DIR}/${f}")
    message(FATAL_ERROR "prepare_duktape: ${SOURCE_DIR}/${f} is missing (package duktape-dev)")
  endif()
endforeach()

# The additions are written against one release; another one must be looked at.
file(STRINGS "${SOURCE_DIR}/duktape.h" version_line REGEX "^#define DUK_VERSION +[0-9]+L")
if(NOT version_line MATCHES "20700L")
  message(FATAL_ERROR "prepare_duktape: expected Duktape 2.7.0, found: ${version_line}")
endif()

file(COPY "${SOURCE_DIR}/duktape.c" "${SOURCE_DIR}/duktape.h" DESTINATION "${stage}")

# Our configuration goes where the stock config takes overrides: after its
# defaults, before the includes and checks that depend on them.
file(READ "${SOURCE_DIR}/duk_config.h" config)
set(marker "/* __OVERRIDE_DEFINES__ */")
string(FIND "${config}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "prepare_duktape: ${SOURCE_DIR}/duk_config.h has no override marker")
endif()
file(READ "${OVERRIDES}" overrides)
string(REPLACE "${marker}" "${marker}\n${overrides}" config "${config}")
file(WRITE "${stage}/duk_config.h" "${config}")

if(DEFINED PATCH AND NOT PATCH STREQUAL "")
  find_program(PATCH_PROGRAM patch)
  if(NOT PATCH_PROGRAM)
    message(FATAL_ERROR "prepare_duktape: the patch program is missing")
  endif()
  execute_process(
    COMMAND "${PATCH_PROGRAM}" -p1 --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
            -d "${stage}" -i "${PATCH}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE "${stage}")
    message(FATAL_ERROR "prepare_duktape: the engine additions do not fit this duktape.c/duktape.h:\n${out}${err}")
  endif()
endif()

if(DEFINED RENAME AND NOT RENAME STREQUAL "")
  # Every public function gets a prefix, so the stock engine links into one
  # program beside ours; the engine's two exception classes and its global
  # tables too.
  file(READ "${SOURCE_DIR}/duktape.h" api)
  string(REGEX MATCHALL "DUK_EXTERNAL_DECL[^;(]*[ *]duk_[a-z0-9_]+[ \t]*\\(" decls "${api}")
  set(names duk_internal_exception duk_fatal_exception)
  foreach(d IN LISTS decls)
    string(REGEX MATCH "duk_[a-z0-9_]+[ \t]*\\($" name "${d}")
    string(REGEX REPLACE "[ \t]*\\($" "" name "${name}")
    list(APPEND names "${name}")
  endforeach()
  # The amalgamation's tables declared extern (Unicode data) are global too.
  file(STRINGS "${SOURCE_DIR}/duktape.c" tables REGEX "^extern [^(]* duk_[a-z0-9_]+\\[")
  foreach(t IN LISTS tables)
    string(REGEX MATCH "duk_[a-z0-9_]+\\[" name "${t}")
    string(REPLACE "[" "" name "${name}")
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(LENGTH names count)
  if(count LESS 200)
    message(FATAL_ERROR "prepare_duktape: found only ${count} public functions in duktape.h")
  endif()
  set(text "// Made by prepare_duktape.cmake: the stock engine's public symbols, renamed.\n#pragma once\n")
  foreach(name IN LISTS names)
    string(APPEND text "#define ${name} orvo_stock_${name}\n")
  endforeach()
  file(WRITE "${stage}/${RENAME}" "${text}")
endif()

file(REMOVE_RECURSE "${OUTPUT_DIR}")
file(RENAME "${stage}" "${OUTPUT_DIR}")
