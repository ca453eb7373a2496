#include "main/main_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include "support/temp_dir.h"

namespace quill {
namespace {

TEST(MainWindow, CarriesItsTitleAsItsName) {
    testing_support::TempDir save;
    auto* window = new MainWindow(nullptr, "Quillmere, by Tolvane.", save.path());
    EXPECT_EQ(window->GetTitle().utf8_string(), "Quillmere, by Tolvane.");
    EXPECT_EQ(window->GetName().utf8_string(), "Quillmere, by Tolvane.");
    EXPECT_EQ(window->save_directory, save.path());
    window->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace quill
