# Views take their colours from the theme: a hex literal or Qt.rgba() in a
# QML file drifts from the palette and ignores the dark mode.
# Usage: cmake -DROOT=<src dir> -P check_view_colours.cmake
file(GLOB_RECURSE views "${ROOT}/*.qml")
set(found "")
foreach(view IN LISTS views)
  file(STRINGS "${view}" lines REGEX "\"#[0-9A-Fa-f]+\"|Qt\\.(rgba|rgb|hsla|hsva)\\(")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${ROOT}" "${view}")
    string(STRIP "${line}" line)
    string(APPEND found "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Colours spelled out in views instead of taken from the theme:\n${found}")
endif()
