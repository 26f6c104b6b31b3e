# The built-in font files: Debian's fonts-paratype (PT Sans) and fonts-lato,
# copied under the names the program knows them by into "settings/fonts"
# beside an executable, with their licences.

set(ORVO_PARATYPE_DIR /usr/share/fonts/truetype/paratype)
set(ORVO_LATO_DIR /usr/share/fonts/truetype/lato)
# source file | name in settings/fonts
set(ORVO_BUILTIN_FONTS
  "${ORVO_PARATYPE_DIR}/PTS55F.ttf|PTS55E.ttf"
  "${ORVO_PARATYPE_DIR}/PTS75F.ttf|PTS75F.ttf"
  "${ORVO_PARATYPE_DIR}/PTS76F.ttf|PTS76F.ttf"
  "${ORVO_PARATYPE_DIR}/PTS56F.ttf|PTS56F.ttf"
  "${ORVO_LATO_DIR}/Lato-Regular.ttf|lato-regular.ttf"
  "${ORVO_LATO_DIR}/Lato-Bold.ttf|lato-bold.ttf"
  "${ORVO_LATO_DIR}/Lato-Italic.ttf|lato-italic.ttf"
  "${ORVO_LATO_DIR}/Lato-BoldItalic.ttf|lato-bold-italic.ttf"
  "/usr/share/doc/fonts-paratype/copyright|LICENSE-PT-Sans.txt"
  "/usr/share/doc/fonts-lato/copyright|LICENSE-Lato.txt")

foreach(entry IN LISTS ORVO_BUILTIN_FONTS)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "${source} is missing: install fonts-paratype and fonts-lato")
  endif()
endforeach()

# orvo_builtin_fonts(target): the files land in settings/fonts beside the
# target's executable whenever it is built.
function(orvo_builtin_fonts target)
  set(commands)
  foreach(entry IN LISTS ORVO_BUILTIN_FONTS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}"
         "$<TARGET_FILE_DIR:${target}>/settings/fonts/${name}")
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${target}>/settings/fonts"
    ${commands}
    VERBATIM)
endfunction()
