/*
 * Stands in for the real wizards while a command runs: each override ignores its arguments and
 * hands back an empty optional at once, so no window is shown and no answer check is called.
 */
#pragma once
// A CreatorDialogs double for tests of commands that never open the place and
// thing wizards: each of those answers as if cancelled.
#include <optional>
#include <string>
#include <vector>

#include "creator_ui/inform/creator_commands.h"

namespace quill::creator_ui {

// The parameters are unnamed because nothing reads them. The override keywords make the build stop
// here when a signature in CreatorDialogs changes. The struct adds no state of its own, so one
// object can serve several commands.
struct NoPlaceDialogs : CreatorDialogs {
    std::optional<RoomAnswers> room(const std::vector<std::string>&, const std::vector<std::string>&,
                                    const AnswerCheck<RoomAnswers>&) override {
        return std::nullopt;
    }
    std::optional<DirectionAnswers> direction(const AnswerCheck<DirectionAnswers>&) override { return std::nullopt; }
    std::optional<ObjectAnswers> object(const std::vector<std::string>&, const std::vector<std::string>&,
                                        const AnswerCheck<ObjectAnswers>&) override {
        return std::nullopt;
    }
    std::optional<ConnectionAnswers> connection(const std::vector<std::string>&, const std::vector<std::string>&,
                                                const AnswerCheck<ConnectionAnswers>&) override {
        return std::nullopt;
    }
    std::optional<DoorAnswers> door(const std::vector<std::string>&, const std::vector<std::string>&,
                                    const std::vector<std::string>&, const AnswerCheck<DoorAnswers>&) override {
        return std::nullopt;
    }
    std::optional<RegionAnswers> region(const std::vector<std::string>&, const AnswerCheck<RegionAnswers>&) override {
        return std::nullopt;
    }
};

}  // namespace quill::creator_ui
