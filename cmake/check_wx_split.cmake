# Run before a target's units compile: finds a unit that has changed sides
# since cmake split the sources, a core unit that has gained a wxWidgets
# include (which would otherwise fail with the compiler's "No such file") or
# a GUI unit that has lost its last one (which the core units could not link
# against). Such a unit is reported in a sentence, and STALE is touched: it is
# a configure dependency, so the next build runs cmake again, which puts the
# unit on its side.
#   cmake -DUNITS=<file listing the units> -DSIDE=core|gui -DSRC=<source dir>
#         -DSTALE=<stamp> -DSTAMP=<output stamp> -P check_wx_split.cmake
include("${CMAKE_CURRENT_LIST_DIR}/wx_split.cmake")

file(STRINGS "${UNITS}" units)
set(present "")
foreach(unit IN LISTS units)
  # A removed unit is the globs' business; they re-run cmake for it.
  if(EXISTS "${unit}")
    list(APPEND present "${unit}")
  endif()
endforeach()
quill_split_by_wx(now_core now_gui ${present})

if(SIDE STREQUAL "core")
  set(moved "${now_gui}")
  set(change "now include a wxWidgets header but are still built as core units, which cannot see wx")
  set(other "GUI")
else()
  set(moved "${now_core}")
  set(change "no longer include a wxWidgets header but are still built as GUI units, which the core cannot use")
  set(other "core")
endif()

if(moved)
  set(names "")
  foreach(unit IN LISTS moved)
    file(RELATIVE_PATH name "${SRC}" "${unit}")
    list(APPEND names "${name}")
  endforeach()
  list(JOIN names ", " names)
  file(TOUCH "${STALE}")
  message(FATAL_ERROR
    "These units ${change}: ${names}. Build again: the next build runs cmake "
    "once more, which moves them to the ${other} units.")
endif()
file(TOUCH "${STAMP}")
