# The headers nearly every unit parses, compiled once per target: the standard
# library, JSON, and for the tests GoogleTest; wxWidgets and GTK for the GUI
# side only, so that a core unit still cannot reach wx. In a Debug build with
# the sanitizers most of a unit's time goes on these headers' templates
# (clang instantiates them once, in the header, with
# -fpch-instantiate-templates, which CMake turns on).
#
# Left out on purpose: headers whose meaning depends on a macro a unit defines
# before it (wx/testing.h with its hook class, pcre2.h with its code unit
# width), and cpp-httplib, whose defines must match Debian's build of it.
set(QUILL_PCH_STANDARD
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <exception> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional>
  <set> <sstream> <stdexcept> <string> <string_view> <system_error> <thread> <unordered_map>
  <utility> <variant> <vector> <nlohmann/json.hpp>)
set(QUILL_PCH_TESTS <future> <gtest/gtest.h> <gmock/gmock.h>)
set(QUILL_PCH_WX
  <wx/app.h> <wx/arrstr.h> <wx/button.h> <wx/checkbox.h> <wx/choice.h> <wx/combobox.h>
  <wx/dataview.h> <wx/dialog.h> <wx/event.h> <wx/frame.h> <wx/listbox.h> <wx/msgdlg.h>
  <wx/panel.h> <wx/radiobox.h> <wx/sizer.h> <wx/stattext.h> <wx/textctrl.h> <wx/weakref.h>
  <wx/window.h>)
set(QUILL_PCH_GUI_TESTS <gtk/gtk.h> <wx/uiaction.h> <wx/modalhook.h>)

# quill_precompile(TARGET core|gui|core_tests|gui_tests)
function(quill_precompile target kind)
  set(headers ${QUILL_PCH_STANDARD})
  if(kind STREQUAL "core_tests" OR kind STREQUAL "gui_tests")
    list(APPEND headers ${QUILL_PCH_TESTS})
  endif()
  if(kind STREQUAL "gui" OR kind STREQUAL "gui_tests")
    list(APPEND headers ${QUILL_PCH_WX})
  endif()
  if(kind STREQUAL "gui_tests")
    list(APPEND headers ${QUILL_PCH_GUI_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
