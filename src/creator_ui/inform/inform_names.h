#pragma once
// The one set of rules for what an author types into a wizard that lands in
// the Inform 7 source: names of rooms, things, doors, people, variables,
// events, quests and puzzles, and the text a story prints. Every generator
// (the world-building wizards, story logic, events and quests, puzzles and
// the starter story) cleans and refuses names here, and writes a name in the
// form these rules choose, so that one class of name is accepted, written or
// refused alike wherever it is typed.
//
// A refusal is a ValueError whose message is a sentence for the user naming
// what is wrong: the mark, the word, or the name Inform keeps for itself.
//
// Why names need forms at all: Inform reads a declaration by its words. A
// name made of its adjectives, or of them and a kind ("Locked Room", "Lit",
// "Door"), reads as a description of all such things; a sentence that
// begins with "Table" declares a table; "The" before a name is taken as an
// article, so "The Baker" would be shown as "Baker". The "called" form takes
// the name whole, and the generators use it for exactly those names.
#include <string>
#include <string_view>

namespace quill::creator_ui::inform_names {

// The name trimmed, each run of white space (line breaks too) made one
// space. Refuses, each with its own sentence: nothing left ("Enter a
// {label}.", "an" before a vowel), a double quotation mark, a square
// bracket, a full stop and a colon. For text that heads a section or stands in a quoted
// topic, where a name's words do not matter.
std::string clean_heading(std::string_view value, std::string_view label);

// clean_heading, and also refuses the word "with" in any letter case: in a
// sentence Inform reads what follows it as the properties of something new.
// For the words a sentence of the story holds as typed: variables,
// directions, verbs.
std::string clean(std::string_view value, std::string_view label);

// The name of an element (a room, thing, door, person, region, quest,
// puzzle subject) or a reference to one, cleaned as clean_heading cleans: a
// name with "with" in it is written under a made source name (source_name),
// where the word is harmless.
std::string clean_name(std::string_view value, std::string_view label);

// Refuses, as the name of something the story declares, a cleaned name that
// Inform keeps for itself, compared whole in any letter case and with one
// leading "the" left out: "Kind", the twelve standard directions, the
// Standard Rules' own values ("score", "time of day", "player", ...) and
// their words for no particular thing ("nothing", "everyone", "here", ...);
// and a name that names_nothing.
void refuse_reserved(const std::string& name, std::string_view label);

// Whether Inform would read the name as a description rather than a name:
// every word but the last is one of the Standard Rules' adjectives
// ("locked", "open", "dark", ...), and the last is one too or a kind of
// object ("Locked Room", "Lit", "Doors"). A leading article does not count.
// "Dark Cave" is a name: "cave" is no kind.
bool reads_as_description(const std::string& name);

// Whether the name is a description and nothing else: adjectives alone
// ("Open", "Dark"), or a kind alone ("door", "Rooms"). Even declared by
// "called", every later sentence would take it for the adjective or the
// kind, never for the one thing it names.
bool names_nothing(const std::string& name);

// Refuses a name that reads as a description, for what has no "called"
// form (a variable).
void refuse_description(const std::string& name, std::string_view label);

// Whether a sentence that begins with the name would declare a table: its
// first word is "Table" in any letter case.
bool begins_with_table(const std::string& name);

// Whether the name begins with an article that belongs to it: "The", "A" or
// "An" with a capital, followed by a word with a capital ("The Baker", "A
// Tale of Woe"). Such a name is a proper name typed whole, and is declared
// with "called" so that Inform keeps its article.
bool proper_with_article(const std::string& name);

// The name without one leading "the", "a" or "an" and the space after it.
// Expects a cleaned name.
std::string without_article(const std::string& name);

// without_article, unless the article belongs to a proper name.
std::string common_name(const std::string& name);

// A conversation topic as a rule's quoted topic: a leading article made one
// the player may leave out ("the lighthouse" becomes "the/-- lighthouse", so
// that "ask about lighthouse" is answered too), and the marks the parser
// takes for its own (. , ! ? : ; / typographic and angle quotation marks and
// round brackets) left out,
// and letters beyond ASCII in lower case, as the player's command has them.
// Expects a cleaned topic.
std::string topic_text(const std::string& topic);

// The heading of a rule for asking or telling (action) the person about the
// topic, without its colon: the topic as topic_text writes it, matched
// wherever it stands in what the player asks about ("about the key", "about
// the iron key" for the topic "key"), and the condition, when there is one,
// after "and".
std::string topic_rule(std::string_view action, const std::string& person, const std::string& topic,
                       const std::string& condition);

// The topic as typed, from the text topic_text wrote.
std::string typed_topic(std::string_view written);

// "an" before a vowel letter, otherwise "a"; by the first letter only.
std::string indefinite_article(std::string_view word);

// The name as the subject of a sentence: after "The" when its first word is
// "Table", otherwise as it is.
std::string sentence_subject(const std::string& name);

// A thing's name after a word inside a sentence: "the" and the name, or the
// name alone when it is a proper name with its own article.
std::string definite(const std::string& name);

// definite at the start of a sentence: "The" and the name, or the proper
// name alone.
std::string definite_subject(const std::string& name);

// A thing named inside a rule ("After taking the lamp", "now the player
// carries the lamp"): the value cleaned, its own article (unless it belongs
// to a proper name) replaced by "the".
std::string thing_reference(std::string_view value, std::string_view label);

// What follows "called" in a declaration. A proper name with its article,
// and a name typed with an article of its own, go as they are; so does a
// name with a capital first letter when capital_is_proper (people, whom
// Inform takes for proper names then). Any other name gets "a" or "an", so
// that the called form shows it as the plain declaration would.
std::string called_name(const std::string& name, bool capital_is_proper);

// ---------------------------------------------------------------- declarations
// Each takes a name that has been cleaned and checked against the reserved
// names, and declares it in the form Inform reads as that name: the plain
// sentence where it can, the "called" form for a name that reads as a
// description or is a proper name with its article.

// "{name} is a room.", "The {name} is a room." for a first word "Table", or
// "There is a room called {name}.".
std::string room_declaration(const std::string& name);

// A thing of the kind ("thing", "wearable thing", ...) in the place, or on
// it, carried or worn by it as relation says ("in", "on", "carried by",
// "worn by"): "The {name} is a {kind} in {place}." or "A {kind} called {a
// name} is in {place}.". Expects the name without the article the sentence
// writes.
std::string thing_declaration(const std::string& name, std::string_view kind, const std::string& place,
                              std::string_view relation = "in");

// A thing that later sentences place (a door, a backdrop): "The {name} is a
// {kind}." or "There is a {kind} called {a name}.".
std::string placed_thing_declaration(const std::string& name, std::string_view kind);

// A person of the kind in the place: "{name} is a {kind} in {place}." or "A
// {kind} called {name} is in {place}."; "The" before a name that begins
// with "Table" would make Inform take it as an abbreviation of any longer
// name, so such a name is called too.
std::string person_declaration(const std::string& name, std::string_view kind, const std::string& place);

// ---------------------------------------------------------------- the source name
// A name Inform reads as the plain name it is stands in the source as typed.
// Any other name (one whose first word Inform reads as something else, one
// holding a word or mark that splits a sentence, one the player could not
// type as shown) is declared under a source name of the creator's making:
// one hyphenated word of the name's ASCII letters and digits and a mark of
// six hexadecimal digits taken from the whole name in any letter case, so
// that it is the same wherever the name is typed and no two names share it.
// The declaration gives the element the name as typed for its printed name
// and the name's words, lower-cased, as what the player can type for it.

// Whether the cleaned name stands in the source as typed: only letters
// (ASCII, or the lower-case accented letters the Z-machine has), digits,
// spaces, apostrophes, hyphens and backslashes; no word that joins or splits
// a sentence ("and", "or", "is", "has", "in", ...); a first word that is no
// preposition, pronoun, heading word, rulebook, number or article-less
// "There", nor "kind" or a direction followed by "of" or "from", which
// Inform reads as a kind or a relation ("Kind of blue", "East of Eden"); a
// first letter that is no capital accented letter.
bool plain_name(const std::string& name);

// Whether the character is in the Z-machine's standard character set:
// printable ASCII and the accented letters and marks of its table.
bool zmachine_standard(char32_t c);

// The name later sentences call the element by: a plain name as it is, any
// other the source name made of it. Expects a cleaned name; an article is
// part of a plain name, and left out of a made one.
std::string source_name(const std::string& name);

// The value cleaned, as source_name writes it.
std::string reference(std::string_view value, std::string_view label);

// The name as an Inform quoted text shows it (quoted_text's rules).
std::string printed_text(const std::string& name);

// What the player can type for the name: its words lower-cased, without the
// marks the parser takes for its own (. , ! ? : ; / quotation marks) and
// round brackets, one space between words, as one phrase and each word alone,
// so that the player may name it by any of its words, as by a plain name's;
// with a typographic apostrophe also the ASCII one. Each alternative
// quoted and joined by " or ". (Inform takes a typographic apostrophe in
// them for the plain one: naming_sentences makes the player's command do the
// same.)
std::string player_words(const std::string& name);

// The rule that lets the player type the name as it is shown, marks and all
// ("examine Help!", "examine London, 1888", "examine AC/DC"): in the command,
// lower-cased, the name's text becomes its plain words; a first word the
// parser takes for "all" ("Every turn") is left out of them. Ended by a line
// feed; nothing when the name is typed as its plain words already. For a
// topic (topic_text's words), every word is kept.
std::string typed_form_rule(const std::string& name, bool topic = false);

// Refuses a name too long for the player to type in one command: more than
// 14 words (the Z-machine's command holds 15) or 110 characters (it holds 120).
void refuse_untypable(const std::string& name, std::string_view label);

// Refuses a name that Inform would not read as the name it is (plain_name,
// leaving aside how it is shown), for what has no printed name to show it
// by (a variable), with what Inform would misread: the mark, the word, or
// the first word. A variable may also hold "&", "#" and the typographic
// apostrophe, and begin with "Up", "Down" or a number from two to twelve in
// words, which its own sentences read as its name.
void refuse_made_name(const std::string& name, std::string_view label);

// Whether Inform says the substitution (folded, one space between words)
// as its own: "line break", "bold type", "one of", "score", ...
bool standard_substitution(std::string_view folded);

// Refuses, for a value a text would say (a variable), a name Inform says as
// its own substitution.
void refuse_said_name(const std::string& name, std::string_view label);

// The phrase that increases or decreases (change) the variable by the
// amount, ended by a semicolon: "increase {variable} by {amount};", or, for
// a variable whose name holds the word "by", which Inform would read as the
// amount's, "now {variable} is {variable} plus {amount};" ("minus").
std::string change_by(const std::string& variable, std::string_view change, const std::string& amount);

// A description as quoted_text writes it; refuses one that holds
// "[description]", which would say the description inside itself for ever.
std::string description_text(std::string_view value, std::string_view label);

// Text as a section heading holds it on its one line: each line break a
// space, and each semicolon, which would end the heading's sentence, a comma.
std::string heading_text(std::string_view value);

// Inform reads a typographic apostrophe in the words the player may type as
// the plain one: for words that hold one (typed), the rule that makes the
// player's command do the same, ended by a line feed; otherwise nothing.
std::string typographic_apostrophe_rule(const std::string& typed);

// Refuses a name Inform cannot hold under any form: a pronoun alone ("It",
// "You"), which the player's command takes for what was last mentioned, or
// for the player.
void refuse_pronoun(const std::string& name, std::string_view label);

// The sentences that give a made source name its printed name and, for a
// thing or a person (player_typed), the words the player can type and the
// rules that let the player type them as shown; each on
// its own line, each ended by a line feed. With article, the sentences call
// the element "the" and its source name, as a thing's do.
std::string naming_sentences(const std::string& name, const std::string& id, bool player_typed, bool article);

// Free text made safe inside an Inform quoted text, trimmed. Outside a
// substitution each double quotation mark becomes "[quotation mark]" (a bare
// one would end the text) and each apostrophe "[']" (Inform prints a bare one
// as a double quotation mark unless it stands between letters). Inside a
// substitution, from "[" to its "]" (or to the end when it is never
// closed), the text stays as typed, as a substitution names what it prints;
// only a double quotation mark, which would end the text there too, becomes
// an apostrophe. A "[" never closed is written "[bracket]" and a "]" never
// opened "[close bracket]", so that both print as typed. Typographic
// quotation marks, which Inform takes for the ends of a text (double) or
// prints as the plain apostrophe (single), are written by their numbers,
// "[unicode 8216]" to "[unicode 8221]", but for a single one inside a
// substitution, which is part of the name it says. Line breaks are kept.
std::string quoted_text(std::string_view value);

}  // namespace quill::creator_ui::inform_names
