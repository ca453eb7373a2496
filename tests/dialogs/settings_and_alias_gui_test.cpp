/*
 * Checks the settings and alias dialogs by building them without showing them and working their
 * controls directly. SettingsDialog writes to the record it is given only in apply. AliasDialog
 * works on its own copy, the aliases member, and refresh brings its list in line with that map.
 * For editing, press fires a button's event, and the handler opens up to two prompts, one for the
 * key and one for the commands, which wxTEST_DIALOG answers in the order its expectations are
 * listed.
 */
#include "dialogs/alias_dialog.h"
#include "dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include "dialogs/expect_dialog.h"
#include "dialogs/text_dialogs.h"
#include "services/settings.h"
#include "support/event_loop.h"

namespace quill {
namespace {

using testing_support::ExpectDialog;

class PlayerDialogs : public ::testing::Test {
protected:
    void SetUp() override { owner = new wxFrame(nullptr, wxID_ANY, "Owner"); }
    void TearDown() override {
        owner->Destroy();
        // Destroy only marks a top-level window for deletion; the event loop has to run once for
        // it to go before the next test.
        testing_support::pump_once();
    }
    wxFrame* owner = nullptr;
};

TEST_F(PlayerDialogs, SettingsShowTheRecordAndChangeItOnlyInApply) {
    struct Case {
        const char* stored_mode;
        int position;
        const char* applied_mode;
    };
    // An unknown stored mode, "Sometimes", opens at position 1 and is written back as "changes",
    // so apply replaces it with a known one.
    const Case cases[] = {{"always", 0, "always"}, {"changes", 1, "changes"}, {"never", 2, "never"},
                          {"Sometimes", 1, "changes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored_mode);
        AppSettings settings;
        settings.status_speech_mode = c.stored_mode;
        settings.speak_prompts = false;
        settings.maximum_repeat = 12;
        settings.announce_repeated_commands = false;
        settings.custom_aliases["xyzzy"] = "say xyzzy";
        // The dialog keeps hold of this very record, so settings has to outlive it.
        SettingsDialog dialog(owner, settings);
        EXPECT_EQ(dialog.GetName(), "Settings");
        EXPECT_EQ(dialog.status_speech->GetSelection(), c.position);
        EXPECT_EQ(dialog.status_speech->GetString(c.position), STATUS_SPEECH_CHOICES[c.position]);
        EXPECT_TRUE(dialog.application_speech->GetValue());
        EXPECT_FALSE(dialog.speak_prompts->GetValue());
        EXPECT_EQ(dialog.maximum_repeat->GetValue(), 12);
        EXPECT_EQ(dialog.maximum_repeat->GetMin(), 1);
        EXPECT_EQ(dialog.maximum_repeat->GetMax(), 500);

        dialog.application_speech->SetValue(false);
        EXPECT_TRUE(settings.application_speech) << "nothing changes before apply";
        dialog.apply();
        EXPECT_FALSE(settings.application_speech);
        EXPECT_FALSE(settings.speak_prompts);
        EXPECT_EQ(settings.status_speech_mode, c.applied_mode);
        EXPECT_EQ(settings.maximum_repeat, 12);
        EXPECT_FALSE(settings.announce_repeated_commands);
        EXPECT_EQ(settings.custom_aliases.at("xyzzy"), "say xyzzy");
    }
    // A hand-edited count outside the range opens at the nearest bound, and
    // OK writes that bound back.
    for (const auto& [stored, shown] : {std::pair{9000, 500}, std::pair{-3, 1}, std::pair{0, 1}}) {
        SCOPED_TRACE(stored);
        AppSettings hand_edited;
        hand_edited.maximum_repeat = stored;
        SettingsDialog dialog(owner, hand_edited);
        EXPECT_EQ(dialog.maximum_repeat->GetValue(), shown);
        dialog.apply();
        EXPECT_EQ(hand_edited.maximum_repeat, shown);
    }
    AppSettings unselected;
    unselected.status_speech_mode = "never";
    SettingsDialog dialog(owner, unselected);
    // wxNOT_FOUND is -1, which must not be used as an index into the modes; apply falls back to
    // "changes" even though "never" was stored.
    dialog.status_speech->SetSelection(wxNOT_FOUND);
    dialog.apply();
    EXPECT_EQ(unselected.status_speech_mode, "changes") << "no entry selected";
    for (wxWindow* control : std::initializer_list<wxWindow*>{dialog.application_speech, dialog.speak_prompts,
                                                              dialog.automatic_transcripts})
        EXPECT_EQ(control->GetName(), control->GetLabel());
    EXPECT_EQ(dialog.status_speech->GetName(), "Status speech");
    EXPECT_EQ(dialog.maximum_repeat->GetName(), "Maximum command multiplier");
}

// Order is by character code, where capitals come before small letters: "Look", then "apple", then
// "p * in *".
TEST_F(PlayerDialogs, AliasesAreListedInCharacterOrderFromACopy) {
    AliasMap aliases;
    aliases["apple"] = "take apple";
    aliases["Look"] = "look\nexamine room";
    aliases["p * in *"] = "put %1 in %2";
    AliasDialog dialog(owner, aliases);
    EXPECT_EQ(dialog.GetName(), "Command aliases");
    EXPECT_EQ(dialog.GetSize(), wxSize(650, 450));
    EXPECT_EQ(dialog.list->GetName(), "Command aliases");
    ASSERT_EQ(dialog.list->GetItemCount(), 3);
    EXPECT_EQ(dialog.list->GetTextValue(0, 0), "Look");
    EXPECT_EQ(dialog.list->GetTextValue(0, 1), "look; examine room");
    EXPECT_EQ(dialog.list->GetTextValue(1, 0), "apple");
    EXPECT_EQ(dialog.list->GetTextValue(2, 0), "p * in *");
    EXPECT_EQ(dialog.list->GetSelectedItemsCount(), 0);

    dialog.aliases.erase("apple");
    dialog.refresh();
    EXPECT_EQ(dialog.list->GetItemCount(), 2);
    EXPECT_EQ(aliases.size(), 3u) << "the table passed in is never changed";
}

// The alias dialog's two buttons, pressed as the user would.
class AliasEditing : public PlayerDialogs {
protected:
    // Finds a button among the list's siblings by its visible label, not by its name or id. A miss
    // is recorded as a failure and gives null.
    static wxButton* button(AliasDialog& dialog, const std::string& label) {
        for (wxWindow* child : dialog.list->GetParent()->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel().utf8_string() == label) return b;
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    static void press(AliasDialog& dialog, const std::string& label) {
        wxButton* b = button(dialog, label);
        if (!b) return;
        // The event is processed before this function returns, including any prompt the handler
        // opens, which is why a call that leads to prompts is wrapped in wxTEST_DIALOG.
        wxCommandEvent event(wxEVT_BUTTON, b->GetId());
        event.SetEventObject(b);
        b->ProcessWindowEvent(event);
    }
    // Reads the visible rows and not the map, so a comparison also shows that the list was
    // refreshed after an edit.
    static std::vector<std::pair<std::string, std::string>> rows(AliasDialog& dialog) {
        std::vector<std::pair<std::string, std::string>> out;
        for (int row = 0; row < dialog.list->GetItemCount(); ++row)
            out.emplace_back(dialog.list->GetTextValue(row, 0).utf8_string(),
                             dialog.list->GetTextValue(row, 1).utf8_string());
        return out;
    }
    // A prompt that checks what it was opened with, types `answer` and
    // accepts, or cancels when there is no answer.
    static ExpectDialog<NamedTextEntryDialog> prompt(std::string title, std::string initial, bool multiline,
                                                     std::optional<std::string> answer) {
        // Captures by value, since the callback runs after this function has returned and its
        // arguments are gone.
        return ExpectDialog<NamedTextEntryDialog>([=](NamedTextEntryDialog& d) {
            EXPECT_EQ(d.GetTitle().utf8_string(), title);
            EXPECT_EQ(d.text->GetValue().utf8_string(), initial);
            EXPECT_EQ(d.text->IsMultiLine(), multiline);
            if (!answer) return wxID_CANCEL;
            d.text->ChangeValue(wxString::FromUTF8(*answer));
            return wxID_OK;
        });
    }
    static ExpectDialog<NamedTextEntryDialog> key(std::optional<std::string> answer) {
        return prompt("Alias", "", false, std::move(answer));
    }
    // Stands for the second prompt, which opens with the commands already stored under the folded
    // key, or empty for a new one.
    static ExpectDialog<NamedTextEntryDialog> commands(std::string initial, std::optional<std::string> answer) {
        return prompt("Commands for alias", std::move(initial), true, std::move(answer));
    }
};

TEST_F(AliasEditing, TheButtonsAreNamedAndNothingStartsSelected) {
    AliasDialog dialog(owner, AliasMap{});
    EXPECT_EQ(button(dialog, "Add or edit")->GetName(), "Add or edit alias");
    EXPECT_EQ(button(dialog, "Remove")->GetName(), "Remove alias");
    EXPECT_EQ(dialog.list->GetColumnCount(), 2u);
    EXPECT_EQ(dialog.list->GetColumn(0)->GetTitle(), "Alias");
    EXPECT_EQ(dialog.list->GetColumn(1)->GetTitle(), "Commands");
    press(dialog, "Remove");
    EXPECT_TRUE(dialog.aliases.empty()) << "Remove in an empty list does nothing";
}

TEST_F(AliasEditing, KeysAreTrimmedAndFoldedAndAnExistingAliasShowsItsCommands) {
    AliasMap stored;
    stored["Look"] = "look around";
    AliasDialog dialog(owner, stored);

    // The key "  Go North \t" is trimmed and folded to "go north". The commands lose only the
    // blanks at both ends of the whole text, so the indent before c stays.
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("  Go North \t"), commands("", "  a\nb\n  c  \n"));
    EXPECT_EQ(dialog.aliases.at("go north"), "a\nb\n  c") << "the lines inside keep their own spacing";

    // "GO NORTH" folds to the same key, so the second prompt opens with the commands just stored,
    // and the answer replaces them.
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("GO NORTH"), commands("a\nb\n  c", "n\ne"));
    EXPECT_EQ(dialog.aliases.at("go north"), "n\ne");

    // A stored key that was never folded is not found by its own spelling:
    // the folded key is added beside it.
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("Look"), commands("", "examine room"));
    using Row = std::pair<std::string, std::string>;
    // By character code L comes before g and g before l, so the unfolded "Look" leads and the new
    // "look" ends the list.
    EXPECT_EQ(rows(dialog), (std::vector<Row>{{"Look", "look around"}, {"go north", "n; e"}, {"look", "examine room"}}));
    EXPECT_EQ(dialog.list->GetSelectedItemsCount(), 0);
    EXPECT_EQ(stored.size(), 1u) << "the table passed in is never changed";

    wxTEST_DIALOG(press(dialog, "Add or edit"), key("STRASSE"), commands("", "go east"));
    EXPECT_EQ(dialog.aliases.at("strasse"), "go east");
    // Folding turns ß into ss, which plain lower-casing does not, so this key finds the entry
    // stored under "strasse".
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("Straße"), commands("go east", std::nullopt));
}

TEST_F(AliasEditing, ACancelledOrBlankAnswerChangesNothing) {
    AliasMap stored;
    stored["xyzzy"] = "say xyzzy\nwait";
    AliasDialog dialog(owner, stored);
    wxTEST_DIALOG(press(dialog, "Add or edit"), key(std::nullopt));
    // Only one prompt is expected: a key that is blank after trimming must stop the edit before
    // the commands are asked for, and a second dialog would fail the test.
    wxTEST_DIALOG(press(dialog, "Add or edit"), key(" \t "));
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("new"), commands("", std::nullopt));
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("new"), commands("", "  \n  "));
    // The alias exists here, so its commands show first; a blank answer counts as no change and
    // not as a removal.
    wxTEST_DIALOG(press(dialog, "Add or edit"), key("XYZZY"), commands("say xyzzy\nwait", " \n "));
    EXPECT_EQ(dialog.aliases, stored) << "blanking an alias's commands keeps the alias";
    using Row = std::pair<std::string, std::string>;
    EXPECT_EQ(rows(dialog), (std::vector<Row>{{"xyzzy", "say xyzzy; wait"}}));
}

TEST_F(AliasEditing, RemoveTakesTheSelectedRowsKeyAsStored) {
    AliasMap stored;
    stored["apple"] = "take apple";
    stored["Look"] = "look";
    AliasDialog dialog(owner, stored);
    press(dialog, "Remove");
    EXPECT_EQ(dialog.aliases.size(), 2u) << "nothing selected, nothing removed";

    // Row 0 is "Look", as capitals sort first, though "apple" was added before it. Removal has to
    // use that stored spelling, since a folded "look" would match no key.
    dialog.list->SelectRow(0);
    press(dialog, "Remove");
    EXPECT_EQ(dialog.aliases.count("Look"), 0u);
    using Row = std::pair<std::string, std::string>;
    EXPECT_EQ(rows(dialog), (std::vector<Row>{{"apple", "take apple"}}));
    EXPECT_EQ(dialog.list->GetSelectedItemsCount(), 0);
    EXPECT_EQ(stored.size(), 2u);
}

}  // namespace
}  // namespace quill
