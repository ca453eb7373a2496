#pragma once
// A shown frame that owns the dialogs of one GUI test, destroyed after it,
// so that every dialog opens over a real, visible parent.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "support/event_loop.h"

namespace quill::testing_support {

class OwnerFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new wxFrame(nullptr, wxID_ANY, "Owner");
        owner->Show();
        ASSERT_TRUE(pump_until([&] { return owner->IsShownOnScreen(); }));
    }
    void TearDown() override {
        owner->Destroy();
        pump_once();
    }

    wxFrame* owner = nullptr;
};

}  // namespace quill::testing_support
