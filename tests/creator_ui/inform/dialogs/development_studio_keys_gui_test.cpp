// The development studio, the test script editor and the transcript
// comparison under the window manager with real key presses: where the first
// focus lands, and what Close, Enter, Escape and the close box end them with.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "creator_ui/inform/dialogs/development_studio_dialog.h"
#include "dialogs/expect_dialog.h"
#include "support/event_loop.h"
#include "support/focus.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::dialogs {
namespace {

using testing_support::holds_focus;

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::when_ready;

enum class Ending { Close, Enter, Escape, CloseBox };

// Shows the dialog, waits for its first focus on `first`, then ends it as
// `ending` says (Enter in `field`); a dialog still open a moment after the
// key is ended with wxID_ABORT. Gives the result and whether the focus landed.
std::pair<int, bool> run(wxDialog& dialog, wxWindow* first, Ending ending, wxWindow* field = nullptr) {
    bool focused = false;
    when_ready([&] { return dialog.IsModal() && dialog.IsActive() && holds_focus(first); },
               [&] {
                   focused = holds_focus(first);
                   // Nothing ends the dialog: end it once the key has had its time.
                   wxWeakRef<wxDialog> open(&dialog);
                   auto leave_open = [open] {
                       when_ready([] { return false; }, [open] {
                           if (open && open->IsModal()) open->EndModal(wxID_ABORT);
                       }, std::chrono::milliseconds(1000));
                   };
                   auto press_in = [leave_open](wxWindow* control, int key) {
                       // Asked again until it holds: the window manager may
                       // take the activation away for a moment.
                       when_ready([control] {
                           if (holds_focus(control)) return true;
                           control->SetFocus();
                           return false;
                       }, [key, leave_open] {
                           wxUIActionSimulator().Char(key);
                           leave_open();
                       });
                   };
                   switch (ending) {
                       case Ending::Close:
                           press_in(dialog.FindWindow(wxID_CLOSE), ' ');
                           break;
                       case Ending::Enter:
                           press_in(field, WXK_RETURN);
                           break;
                       case Ending::Escape:
                           wxUIActionSimulator().Char(WXK_ESCAPE);
                           leave_open();
                           break;
                       case Ending::CloseBox:
                           gtk_window_close(GTK_WINDOW(dialog.GetHandle()));
                           leave_open();
                           break;
                   }
               });
    const int answer = dialog.ShowModal();
    return {answer, focused};
}

struct Store {
    TempDir dir;
    DevelopmentStore store{dir / "Story"};
};

// Escape presses Close, and so does the close box: a studio that Escape left
// open kept every later shortcut of the window behind it.
TEST(DevelopmentStudioKeys, TheStudioEndsByCloseEscapeAndTheCloseBox) {
    const struct {
        Ending ending;
        int answer;
        const char* what;
    } endings[] = {{Ending::Close, wxID_CLOSE, "Close"},
                   {Ending::Escape, wxID_CLOSE, "Escape presses Close"},
                   {Ending::CloseBox, wxID_CLOSE, "close box"}};
    for (bool with_builds : {true, false}) {
        Store s;
        if (with_builds) {
            s.store.record_build(true, 0, "Compiled.\n", "", "Build completed.", std::nullopt, 0, std::nullopt);
            s.store.record_build(false, 1, "", "Problem: no room.\n", "Build failed.", std::nullopt, 1, std::nullopt);
        }
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(e.what) + (with_builds ? ", with builds" : ", without builds"));
            DevelopmentStudioDialog studio(nullptr, s.store, [](const fs::path&) {});
            wxWindow* first = with_builds ? static_cast<wxWindow*>(studio.builds) : studio.tabs;
            const auto [answer, focused] = run(studio, first, e.ending);
            EXPECT_TRUE(focused) << "the first focus";
            EXPECT_EQ(answer, e.answer);
        }
    }
}

TEST(DevelopmentStudioKeys, TheBuildOutputFollowsTheListsRealSelection) {
    Store s;
    s.store.record_build(true, 0, "Compiled.\n", "", "Build completed.", std::nullopt, 0, std::nullopt);
    s.store.record_build(false, 1, "", "Problem: no room.\n", "Build failed.", std::nullopt, 1, std::nullopt);
    DevelopmentStudioDialog studio(nullptr, s.store, [](const fs::path&) {});
    auto shown_is_selected = [&] {
        const int row = studio.builds->GetSelection();
        const std::string shown = studio.build_output->GetValue().utf8_string();
        if (row == wxNOT_FOUND) return shown.empty();
        return shown == s.store.build_output(studio.build_records[static_cast<std::size_t>(row)]);
    };
    bool at_first_focus = false, after_down = false;
    int row_after_down = wxNOT_FOUND;
    when_ready([&] { return studio.IsModal() && studio.IsActive() && holds_focus(studio.builds); },
               [&] {
                   // Let the toolkit finish what taking the focus does to the list.
                   when_ready([] { return false; }, [&] {
                       at_first_focus = shown_is_selected();
                       wxUIActionSimulator().Char(WXK_DOWN);
                       when_ready([&] { return studio.builds->GetSelection() != wxNOT_FOUND && shown_is_selected(); },
                                  [&] {
                                      after_down = shown_is_selected();
                                      row_after_down = studio.builds->GetSelection();
                                      studio.EndModal(wxID_ABORT);
                                  });
                   }, std::chrono::milliseconds(300));
               });
    studio.ShowModal();
    EXPECT_TRUE(at_first_focus);
    EXPECT_TRUE(after_down);
    EXPECT_NE(row_after_down, wxNOT_FOUND);
    EXPECT_FALSE(studio.build_output->IsEmpty());
}

// Ctrl+PageDown and Ctrl+PageUp turn the studio's pages from wherever the
// focus is, the lists too (which would move to their last or first row), and
// leave the focus on the tab, read by the page's name.
TEST(DevelopmentStudioKeys, CtrlPageDownAndUpTurnThePagesFromTheLists) {
    Store s;
    for (int i = 0; i < 3; ++i)
        s.store.record_build(true, 0, "Compiled.\n", "", "Build completed.", std::nullopt, 0, std::nullopt);
    DevelopmentStudioDialog studio(nullptr, s.store, [](const fs::path&) {});
    std::vector<int> pages;
    int builds_row = -2;
    bool on_tab = false;
    const auto press_then = [](int key, std::function<bool()> until, std::function<void()> then) {
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
        when_ready(std::move(until), std::move(then));
    };
    when_ready([&] { return studio.IsModal() && studio.IsActive() && holds_focus(studio.builds); }, [&] {
        studio.builds->SetSelection(0);
        press_then(WXK_PAGEDOWN, [&] { return studio.tabs->GetSelection() == 1; }, [&] {
            pages.push_back(studio.tabs->GetSelection());
            builds_row = studio.builds->GetSelection();
            on_tab = holds_focus(studio.tabs);
            studio.tests->SetFocus();
            when_ready([&] { return holds_focus(studio.tests); }, [&] {
                press_then(WXK_PAGEDOWN, [&] { return studio.tabs->GetSelection() == 2; }, [&] {
                    pages.push_back(studio.tabs->GetSelection());
                    press_then(WXK_PAGEUP, [&] { return studio.tabs->GetSelection() == 1; }, [&] {
                        pages.push_back(studio.tabs->GetSelection());
                        studio.EndModal(wxID_ABORT);
                    });
                });
            });
        });
    });
    studio.ShowModal();
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(builds_row, 0) << "the list kept its row";
    EXPECT_TRUE(on_tab);
}

// The questions before deleting a test and restoring a snapshot are native
// boxes on screen, answered by Enter.
TEST(DevelopmentStudioKeys, EnterAnswersYesToTheDeleteAndRestoreQuestions) {
    Store s;
    TestScript walk("Walk", {"look"});
    s.store.save_test(walk);
    const fs::path source = s.dir / "Story" / "Source" / "story.ni";
    testing_support::write_file(source, "The Hall is a room.\n");
    const fs::path snapshot = s.store.create_snapshot(source);
    std::vector<fs::path> restored;
    DevelopmentStudioDialog studio(nullptr, s.store, [&](const fs::path& path) { restored.push_back(path); });
    // Once the box has taken the activation from the studio, and a moment more.
    auto enter_soon = [&studio] {
        when_ready([&studio] { return !studio.IsActive(); }, [] {
            when_ready([] { return false; }, [] { wxUIActionSimulator().Char(WXK_RETURN); },
                       std::chrono::milliseconds(300));
        });
    };
    when_ready([&] { return studio.IsModal() && studio.IsActive(); },
               [&] {
                   studio.tests->SetSelection(0);
                   enter_soon();
                   wxCommandEvent click(wxEVT_BUTTON, studio.delete_button->GetId());
                   studio.delete_button->ProcessWindowEvent(click);
                   studio.snapshots->SetSelection(0);
                   enter_soon();
                   wxCommandEvent restore(wxEVT_BUTTON, studio.restore_button->GetId());
                   studio.restore_button->ProcessWindowEvent(restore);
                   if (studio.IsModal()) studio.EndModal(wxID_ABORT);
               });
    EXPECT_EQ(studio.ShowModal(), wxID_OK) << "the restore ends the studio";
    EXPECT_TRUE(s.store.list_tests().empty()) << "the test was deleted";
    EXPECT_EQ(restored, std::vector<fs::path>{snapshot});
}

TEST(DevelopmentStudioKeys, TheEditorAndTheComparison) {
    TempDir dir;
    testing_support::write_file(dir / "one.txt", "> look\nA hall.\n");
    testing_support::write_file(dir / "two.txt", "> look\nA storeroom.\n");
    const struct {
        Ending ending;
        int answer;
        const char* what;
    } editor_endings[] = {{Ending::Enter, wxID_OK, "Enter"},
                          {Ending::Escape, wxID_CANCEL, "Escape"},
                          {Ending::CloseBox, wxID_CANCEL, "close box"}},
      comparison_endings[] = {{Ending::Escape, wxID_OK, "Escape"}, {Ending::CloseBox, wxID_OK, "close box"}};
    for (const auto& e : editor_endings) {
        SCOPED_TRACE(std::string("editor, ") + e.what);
        TestScriptDialog editor(nullptr, TestScript("Walk", {"look"}));
        const auto [answer, focused] = run(editor, editor.name, e.ending, editor.description);
        EXPECT_TRUE(focused);
        EXPECT_EQ(answer, e.answer);
    }
    for (const auto& e : comparison_endings) {
        SCOPED_TRACE(std::string("comparison, ") + e.what);
        TranscriptCompareDialog comparison(nullptr, dir / "one.txt", dir / "two.txt");
        const auto [answer, focused] = run(comparison, comparison.differences, e.ending);
        EXPECT_TRUE(focused);
        EXPECT_EQ(answer, e.answer);
    }
}

}  // namespace
}  // namespace quill::creator_ui::dialogs
