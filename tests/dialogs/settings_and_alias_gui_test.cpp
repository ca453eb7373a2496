#include "dialogs/alias_dialog.h"
#include "dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>

#include "services/settings.h"
#include "support/event_loop.h"

namespace quill {
namespace {

class PlayerDialogs : public ::testing::Test {
protected:
    void SetUp() override { owner = new wxFrame(nullptr, wxID_ANY, "Owner"); }
    void TearDown() override {
        owner->Destroy();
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
    AppSettings hand_edited;
    hand_edited.maximum_repeat = 9000;
    SettingsDialog dialog(owner, hand_edited);
    EXPECT_EQ(dialog.maximum_repeat->GetValue(), 500);
    for (wxWindow* control : std::initializer_list<wxWindow*>{dialog.application_speech, dialog.speak_prompts,
                                                              dialog.automatic_transcripts})
        EXPECT_EQ(control->GetName(), control->GetLabel());
    EXPECT_EQ(dialog.status_speech->GetName(), "Status speech");
    EXPECT_EQ(dialog.maximum_repeat->GetName(), "Maximum command multiplier");
}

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

}  // namespace
}  // namespace quill
