# A unit that includes a wxWidgets header is a GUI unit; every other unit is
# a core unit, which never sees wx. CMakeLists.txt splits the sources with
# this at configure time, and check_wx_split.cmake applies it again at build
# time to the units configured as core.
function(quill_split_by_wx out_core out_gui)
  set(core "")
  set(gui "")
  foreach(f IN LISTS ARGN)
    file(STRINGS "${f}" wx_lines REGEX "^[ \t]*#[ \t]*include[ \t]*<wx/")
    if(wx_lines)
      list(APPEND gui "${f}")
    else()
      list(APPEND core "${f}")
    endif()
  endforeach()
  set(${out_core} "${core}" PARENT_SCOPE)
  set(${out_gui} "${gui}" PARENT_SCOPE)
endfunction()
