/*
 * Answers the dialog requests of the TADS workspace with an empty optional at once, so that code
 * under test runs with no window and nobody to click. A test derives from the struct and overrides
 * just the requests it wants answered; the rest go on reporting that the user gave no answer. The
 * struct holds no state and looks at none of its arguments, so the order and number of calls make
 * no difference.
 */
#pragma once
// TADS dialogs that all close without an answer, as Escape closes them: a
// base for a test or benchmark that needs only some of them to answer.
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/tads/workspace.h"

namespace quill::testing_support {

namespace tads = creator_ui::tads;

struct UnansweredTadsDialogs : tads::TadsDialogs {
    // Empty braces make a std::optional without a value here, not one that holds a default
    // TadsRoom.
    std::optional<tads::TadsRoom> room(const std::string&, const std::string&) override { return {}; }
    std::optional<tads::TadsConnectionValues> connection(const std::vector<tads::TadsRoom>&, const std::string&,
                                                          const std::string&, const std::string&, bool) override {
        return {};
    }
    std::optional<tads::TadsVariable> variable(const std::string&, bool) override { return {}; }
    std::optional<tads::TadsObject> object(const std::vector<tads::TadsRoom>&, const tads::TadsObject&) override {
        return {};
    }
    std::optional<tads::TadsActor> actor(const std::vector<tads::TadsRoom>&, const tads::TadsActor&) override {
        return {};
    }
    std::optional<tads::TadsTopic> topic(const std::vector<tads::TadsActor>&, const tads::TadsTopic&) override {
        return {};
    }
    std::optional<tads::TadsDoor> door(const std::vector<tads::TadsRoom>&, const std::vector<tads::TadsObject>&,
                                        const std::optional<tads::TadsDoor>&) override {
        return {};
    }
    std::optional<tads::TadsEnding> ending(const tads::TadsProject&,
                                            const std::optional<tads::TadsEnding>&) override {
        return {};
    }
    std::optional<tads::TadsItemData> choose_search_result(const std::vector<tads::TadsSearchResult>&) override {
        return {};
    }
};

}  // namespace quill::testing_support
