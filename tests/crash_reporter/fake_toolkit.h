#pragma once
// A stand-in for the crash reporter's GUI pieces: it answers the consent
// dialog as told and writes down what the reporter did with it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crash_reporter/crash_reporter.h"
#include "util/errors.h"

namespace quill::testing_support {

struct FakeCrashToolkit : CrashToolkit {
    bool application = true;
    bool send = false;
    std::string typed_email;
    std::string typed_description;
    bool fail_to_build_dialog = false;
    // Runs while the dialog is up, as events of the GUI thread would.
    std::function<void()> while_shown;

    int dialogs = 0;
    int not_sent = 0;
    // "application made", "dialog shown", "dialog destroyed", "application ended".
    std::vector<std::string> events;
    std::vector<std::function<void()>> queued;

    std::string version() override { return "wxFake 1.0"; }
    bool application_exists() override { return application; }
    void call_after(std::function<void()> call) override { queued.push_back(std::move(call)); }

    void run_queued() {
        auto calls = std::move(queued);
        queued.clear();
        for (auto& call : calls) call();
    }

    struct App : TemporaryApplication {
        FakeCrashToolkit* owner;
        explicit App(FakeCrashToolkit* o) : owner(o) { owner->events.push_back("application made"); }
        ~App() override { owner->events.push_back("application ended"); }
    };
    std::unique_ptr<TemporaryApplication> make_temporary_application() override { return std::make_unique<App>(this); }

    struct Dialog : CrashDialog {
        FakeCrashToolkit* owner;
        explicit Dialog(FakeCrashToolkit* o) : owner(o) {}
        ~Dialog() override { owner->events.push_back("dialog destroyed"); }
        bool show_modal() override {
            owner->events.push_back("dialog shown");
            if (owner->while_shown) owner->while_shown();
            return owner->send;
        }
        std::string email() const override { return owner->typed_email; }
        std::string description() const override { return owner->typed_description; }
    };
    std::unique_ptr<CrashDialog> create_dialog(wxWindow*, const std::string&) override {
        if (fail_to_build_dialog) throw Error("The dialog could not be built.");
        ++dialogs;
        return std::make_unique<Dialog>(this);
    }
    void show_not_sent(wxWindow*) override { ++not_sent; }
};

}  // namespace quill::testing_support
