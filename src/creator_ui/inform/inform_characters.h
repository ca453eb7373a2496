#pragma once
// Sentences that place a character in the story, and the rules that make a
// character answer when the player asks or tells it about a topic.
#include <string>

namespace quill::creator_ui {

// The character wizard's answers; the field names are character_source's parameters.
struct CharacterAnswers {
    std::string name{};
    std::string kind{};  // person, man, woman, boy, girl or animal; empty means person
    std::string location{};
    std::string description{};
    std::string initial_appearance{};
};

// The conversation wizard's answers; the field names are conversation_source's parameters.
struct ConversationAnswers {
    std::string person{};
    std::string topic{};
    std::string response{};
    std::string mode = "ask";  // "ask", "tell" or "both"; empty means ask
    std::string condition{};   // an Inform condition, written as typed
    std::string reward{};      // a thing the player is then given, written as typed
};

// The character's declaration (inform_names::person_declaration: "{name} is
// a {kind} in {location}." or its called form) with an optional description
// and initial appearance. Inform has no boy or girl kind, so those two are
// declared first, as kinds of man and woman. A name Inform keeps for itself
// is refused.
std::string character_source(const CharacterAnswers& answers);

// An "Instead of asking" rule, an "Instead of telling" rule, or both
// separated by one empty line.
std::string conversation_source(const ConversationAnswers& answers);

}  // namespace quill::creator_ui
