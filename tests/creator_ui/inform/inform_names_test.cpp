/*
 * Pins down how a name typed by an author is cleaned, refused, or turned into Inform source text.
 * Most tests walk a table, putting each input through one or more naming functions and comparing
 * the exact text returned or the exact sentence of refusal. The refusal helper gives back
 * "(accepted)" when nothing is refused, so a table can mix free and refused names. Later tests tie
 * the pieces together: a name that is not plain gets a made source name, and its declaration must
 * use that same name beside the printed name and the player's words. Each test builds its own
 * cases and shares no state with another.
 */
#include "creator_ui/inform/inform_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/refusal.h"

namespace quill::creator_ui::inform_names {
namespace {

using testing_support::refusal;

// White space here is wider than ASCII: the no-break space (C2 A0), the em space (E2 80 83) and
// the unit separator (1F) count as gaps just like tabs and line breaks. A whole run of them
// shrinks to one plain space, and runs at either end vanish. Apostrophes, parentheses, commas,
// braces, backslashes and accented letters must come through byte for byte.
TEST(InformNames, CleaningMakesOneLineOfWordsWithSingleSpaces) {
    struct Case {
        std::string value;
        std::string expected;
    };
    // Some literals are split after a hex escape because \x takes in as many hex digits as follow
    // it. Unsplit, "\x9F" before an "e" would be read as the single escape \x9Fe, which does not
    // fit in a char. Keep the splits when editing these rows.
    const std::vector<Case> cases = {
        {"  Old \t Oak\n\r\n Door  ", "Old Oak Door"},
        {"O'Brien's (old) room, {east}", "O'Brien's (old) room, {east}"},
        {"Caf\xC3\xA9 Stra\xC3\x9F"
         "e",
         "Caf\xC3\xA9 Stra\xC3\x9F"
         "e"},
        {"no\xC2\xA0"
         "break\xE2\x80\x83"
         "em\x1F"
         "unit",
         "no break em unit"},
        {"Back\\slash", "Back\\slash"},
        // "with" is refused as a word only.
        {"Withering Heights", "Withering Heights"},
    };
    for (const Case& c : cases) EXPECT_EQ(clean(c.value, "room name"), c.expected) << c.value;
}

// Every refusal says what is wrong with the name: the mark or the word.
TEST(InformNames, CleaningRefusesEachMarkWithASentenceNamingIt) {
    struct Case {
        std::string value;
        // Goes into the message, and also settles the article: "room name" gives "Enter a room
        // name." while "object name" gives "Enter an object name."
        std::string label;
        std::string message;
    };
    // Follows "The " and the label in a message. Both clean and clean_heading refuse a colon with
    // this same sentence, so the wording is held once for the two.
    const std::string COLON =
        " cannot contain a colon: Inform would take it as the start of a rule, and a section heading may not hold one.";
    // A value of nothing but white space counts as empty and gets the "Enter" sentence. The row
    // ["x"] breaks two rules at once and must be refused for its quotation marks, which fixes the
    // order of those two checks: quotation marks first, square brackets after.
    const std::vector<Case> cases = {
        {"", "room name", "Enter a room name."},
        {" \t\n ", "room name", "Enter a room name."},
        {"", "object name", "Enter an object name."},
        {"the \"big\" hall", "room name", "The room name cannot contain quotation marks or line breaks."},
        {"The \"Blue\" box", "quest name", "The quest name cannot contain quotation marks or line breaks."},
        {"Hall [old", "door name",
         "The door name cannot contain square brackets: Inform would read them as a comment."},
        {"Hall]", "door name", "The door name cannot contain square brackets: Inform would read them as a comment."},
        {"[\"x\"]", "door name", "The door name cannot contain quotation marks or line breaks."},
        {"Mrs. Smith", "character name",
         "The character name cannot contain a full stop: Inform would take it as the end of the sentence."},
        {"Intro: gate", "room name", "The room name" + COLON},
        {"Gate:", "door name", "The door name" + COLON},
        {"A room with 3 doors", "object name",
         "The object name cannot contain the word \"with\": Inform would read what follows it as the properties of "
         "something new."},
        {"Room WITH a view", "room name",
         "The room name cannot contain the word \"with\": Inform would read what follows it as the properties of "
         "something new."},
    };
    // The refused word is matched in any letter case, so "Room WITH a view" fails as "A room with
    // 3 doors" does, and the message quotes the word in lower case both times. The value clean
    // returns is dropped, as only the refusal matters here.
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { clean(c.value, c.label); }), c.message) << c.value;
    // A heading's text may hold the word, since no sentence reads it.
    EXPECT_EQ(clean_heading("Talk with Ann", "event name"), "Talk with Ann");
    // The colon is still refused in a heading, so clean_heading relaxes the rule about the word
    // without relaxing this one.
    EXPECT_EQ(refusal([&] { clean_heading("Intro: gate", "event name"); }), "The event name" + COLON);
}

// The comparison ignores letter case and a leading article, yet the message repeats the name just
// as it was given: "the player" is matched as the reserved "player" but quoted with its article.
// Only the whole name counts, which is why "Score" is refused and "Score board" is free.
TEST(InformNames, ReservedNamesAreRefusedWhateverTheirCaseOrArticle) {
    struct Case {
        std::string name;
        std::string message;  // "(accepted)" when the name is free
    };
    // Adjectives alone ("Lit", "Locked Open") or a kind alone ("the door", even the plural
    // "Rooms") are refused. An adjective followed by a kind, as in "Locked Room", passes here
    // because a declaration can still introduce it with "called", which the next test checks.
    const std::vector<Case> cases = {
        {"Score", "The room name cannot be Score: Inform already has its own value of that name."},
        {"Time of day", "The room name cannot be Time of day: Inform already has its own value of that name."},
        {"the player", "The room name cannot be the player: Inform already has its own value of that name."},
        {"Story Title", "The room name cannot be Story Title: Inform already has its own value of that name."},
        {"Nothing", "The room name cannot be Nothing: Inform already uses that word itself."},
        {"Everyone", "The room name cannot be Everyone: Inform already uses that word itself."},
        {"Kind", "The room name cannot be Kind: Inform keeps that word for kinds of things."},
        {"NorthEast", "The room name cannot be NorthEast: Inform already uses that word for a direction."},
        // A description and nothing else names no one thing, whatever form
        // declares it.
        {"Lit", "The room name cannot be Lit: Inform would read it as a description of things, not as a name."},
        {"Locked Open",
         "The room name cannot be Locked Open: Inform would read it as a description of things, not as a name."},
        {"the door", "The room name cannot be the door: Inform would read it as a description of things, not as a "
                     "name."},
        {"Rooms", "The room name cannot be Rooms: Inform would read it as a description of things, not as a name."},
        {"Locked Room", "(accepted)"},
        {"Score board", "(accepted)"},
        {"Nothing Special", "(accepted)"},
        {"Northern Hall", "(accepted)"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal([&] { refuse_reserved(c.name, "room name"); }), c.message) << c.name;
}

// The forms differ in their articles. In the ordinary sentence a thing gets "The" in front, while
// a person gets none. In the "called" sentence a thing takes "a" or "an" by its first letter, as
// in "a Locked Room" and "an open door", unless the name brings its own article. A person takes
// one only when the name has no capital: "called Locked Room" but "called an open door". A room
// called something gets no added article.
TEST(InformNames, NamesInformWouldMisreadAreDeclaredByCalled) {
    struct Case {
        std::string name;
        std::string room;
        std::string thing;   // a container in the Hall
        std::string person;  // a woman in the Hall
    };
    // "Table setting" shows that the remedy depends on the form. The room sentence gains a "The"
    // so that it no longer begins with "Table", the thing sentence has its "The" already, and the
    // person sentence, which puts no article before a name, falls back on "called".
    const std::vector<Case> cases = {
        {"Kitchen", "Kitchen is a room.", "The Kitchen is a container in Hall.", "Kitchen is a woman in Hall."},
        {"brass box", "brass box is a room.", "The brass box is a container in Hall.",
         "brass box is a woman in Hall."},
        // An adjective first, or a kind alone: a description, not a name.
        {"Locked Room", "There is a room called Locked Room.",
         "A container called a Locked Room is in Hall.", "A woman called Locked Room is in Hall."},
        {"open door", "There is a room called open door.", "A container called an open door is in Hall.",
         "A woman called an open door is in Hall."},
        // A kind's word, or an adjective, that is not the whole of the
        // description is harmless.
        {"Starting Room", "Starting Room is a room.", "The Starting Room is a container in Hall.",
         "Starting Room is a woman in Hall."},
        {"Dark Cave", "Dark Cave is a room.", "The Dark Cave is a container in Hall.", "Dark Cave is a woman in Hall."},
        // A sentence that begins with "Table" declares a table.
        {"Table setting", "The Table setting is a room.", "The Table setting is a container in Hall.",
         "A woman called Table setting is in Hall."},
        // A proper name keeps its article.
        {"The Baker", "There is a room called The Baker.", "A container called The Baker is in Hall.",
         "A woman called The Baker is in Hall."},
        {"An Ode", "There is a room called An Ode.", "A container called An Ode is in Hall.",
         "A woman called An Ode is in Hall."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(room_declaration(c.name), c.room) << c.name;
        EXPECT_EQ(thing_declaration(c.name, "container", "Hall"), c.thing) << c.name;
        EXPECT_EQ(person_declaration(c.name, "woman", "Hall"), c.person) << c.name;
    }
    // This form takes no location and says only what the thing is. "Dark Door" needs "called"
    // because an adjective stands before the word of a kind; "Dark Cave" above did not, since its
    // second word is no kind.
    EXPECT_EQ(placed_thing_declaration("oak door", "door"), "The oak door is a door.");
    EXPECT_EQ(placed_thing_declaration("Dark Door", "door"), "There is a door called a Dark Door.");
    // The opening article goes by the kind, not the name: "edible thing" gives "An", while the
    // name after "called" gets its own "a".
    EXPECT_EQ(thing_declaration("Visible Man", "edible thing", "Hall"),
              "An edible thing called a Visible Man is in Hall.");
    // Stricter than refuse_reserved, which lets "Locked Room" through: here an adjective followed
    // by a kind is refused as well.
    EXPECT_EQ(refusal([] { refuse_description("Locked Room", "variable name"); }),
              "The variable name cannot be Locked Room: Inform would read it as a description of things, not as a "
              "name.");
    // An adjective alone does no harm when the word after it is not a kind.
    EXPECT_EQ(refusal([] { refuse_description("Dark mode", "variable name"); }), "(accepted)");
}

// An article is the sentence's own when the next word is in lower case, and part of the name when
// that word has a capital. So "The brass key" becomes "brass key" and gets "the" or "The" back as
// the sentence needs, while "The Baker" stays whole and gains no second article.
TEST(InformNames, ArticlesBelongToTheSentenceUnlessTheyBelongToAProperName) {
    struct Case {
        std::string name;
        std::string common;
        std::string definite;
        std::string subject;
    };
    // The two last rows guard the edges. "The" alone has nothing after it, so it is kept as the
    // name and becomes "the The". "Theatre" merely starts with the same letters, and an article
    // has to be a whole word.
    const std::vector<Case> cases = {
        {"the great lamp", "great lamp", "the great lamp", "The great lamp"},
        {"The brass key", "brass key", "the brass key", "The brass key"},
        {"an apple", "apple", "the apple", "The apple"},
        {"The Baker", "The Baker", "The Baker", "The Baker"},
        {"A Tale of Woe", "A Tale of Woe", "A Tale of Woe", "A Tale of Woe"},
        {"The", "The", "the The", "The The"},
        {"Theatre", "Theatre", "the Theatre", "The Theatre"},
    };
    // The typed name goes through common_name first, and both article functions work on that
    // result. This is the order to follow when building a sentence from a typed name.
    for (const Case& c : cases) {
        const std::string common = common_name(c.name);
        EXPECT_EQ(common, c.common) << c.name;
        EXPECT_EQ(definite(common), c.definite) << c.name;
        EXPECT_EQ(definite_subject(common), c.subject) << c.name;
    }
    // The article is added only to keep a sentence from beginning with the word "Table". "Tablet"
    // does not hold that word whole, so it stays bare.
    EXPECT_EQ(sentence_subject("Table"), "The Table");
    EXPECT_EQ(sentence_subject("Tablet"), "Tablet");
}

// Unlike clean, this refuses none of these inputs: a mark that would break an Inform text is
// rewritten. White space is trimmed at both ends only, so the line break before "Next line"
// survives, and a blank value gives an empty text.
TEST(InformNames, QuotedTextWritesMarksAsSubstitutionsButLeavesSubstitutionsAsTyped) {
    struct Case {
        std::string value;
        std::string expected;
    };
    // Outside a substitution even an apostrophe between letters is written out, as in "It[']s". An
    // opening bracket that meets another before a closing one counts as never closed, so "[a [b]"
    // becomes "[bracket]a [b]". Quotation marks inside a substitution turn into apostrophes, since
    // one substitution cannot hold another. Curly marks are written by decimal code point: the
    // bytes E2 80 9C are U+201C, which is 8220.
    const std::vector<Case> cases = {
        {"  \"Hello\"  ", "[quotation mark]Hello[quotation mark]"},
        {"It's [bold type]Caf\xC3\xA9[roman type].\nNext line",
         "It[']s [bold type]Caf\xC3\xA9[roman type].\nNext line"},
        // Inform prints a bare apostrophe as a double quotation mark unless it
        // stands between letters.
        {"The twins' beds.", "The twins['] beds."},
        {" 'tis ", "[']tis"},
        {"He said \"don't\".", "He said [quotation mark]don[']t[quotation mark]."},
        // A substitution names what it prints, apostrophes and all.
        {"The value is now [Mary's kitchen].", "The value is now [Mary's kitchen]."},
        {"[']Tis [the Zoë's room]'s", "[']Tis [the Zoë's room][']s"},
        // A bracket never closed, or never opened, prints as typed.
        {"Open [bracket", "Open [bracket]bracket"},
        {"Shut] it [now] [", "Shut[close bracket] it [now] [bracket]"},
        {"[a [b]", "[bracket]a [b]"},
        {"[\"x\"] and \"y\"", "['x'] and [quotation mark]y[quotation mark]"},
        {"\xE2\x80\x9C"
         "curly"
         "\xE2\x80\x9D \xE2\x80\x98single\xE2\x80\x99",
         "[unicode 8220]curly[unicode 8221] [unicode 8216]single[unicode 8217]"},
        // Inside a substitution a typographic apostrophe belongs to the name said.
        {"Mary\xE2\x80\x99s [Mary\xE2\x80\x99s room]", "Mary[unicode 8217]s [Mary\xE2\x80\x99s room]"},
        {" \n ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(quoted_text(c.value), c.expected) << c.value;
}

// A name Inform reads as it is keeps its sentences; every other one stands
// under one made source name, the same in any letter case, with the typed
// name as its printed name and its words as what the player types.
TEST(InformNames, NamesInformWouldMisreadStandUnderAMadeSourceName) {
    // Plain does not mean free of special handling. "Locked Room" and "The Baker" need "called",
    // and "Table setting" may need an article, but each can still stand in the source under its
    // own letters, so source_name returns it unchanged.
    for (const std::string plain : {"Lantern", "Mary's kitchen", "Back\\slash", "Caf\xC3\xA9", "Zo\xC3\xAB's room", "Table setting",
                                     "The Baker", "A Tale of Two Cities", "Locked Room", "North Tower"}) {
        EXPECT_TRUE(plain_name(plain)) << plain;
        EXPECT_EQ(source_name(plain), plain) << plain;
    }
    struct Case {
        std::string typed;
        std::string made;   // the source name without its six-digit mark
        std::string words;  // what the player may type
    };
    // The made name keeps ASCII letters in lower case and digits, with hyphens between the pieces.
    // Other letters drop out, so an accented first letter leaves "mile". A name starting with a
    // digit gets an "n" in front, giving "n42", and one with no ASCII letters at all is just "n".
    // The player's words lose less: they keep accented and Greek letters, lowered, and a name with
    // a curly apostrophe is offered with the straight one too. A name of one word is listed once.
    const std::vector<Case> cases = {
        // The whole name, then each of its words.
        {"In the garden", "in-the-garden", "\"in the garden\" or \"in\" or \"the\" or \"garden\""},
        // An apostrophe at a word's edge prints as a double quotation mark.
        {"'tis", "tis", "\"'tis\""},
        {"Instead", "instead", "\"instead\""},
        {"Chapter 1", "chapter-1", "\"chapter 1\" or \"chapter\" or \"1\""},
        {"42", "n42", "\"42\""},
        {"Lamp and key", "lamp-and-key", "\"lamp and key\" or \"lamp\" or \"and\" or \"key\""},
        {"This is it", "this-is-it", "\"this is it\" or \"this\" or \"is\" or \"it\""},
        {"Salt, pepper", "salt-pepper", "\"salt pepper\" or \"salt\" or \"pepper\""},
        {"Kitchen (upstairs)", "kitchen-upstairs", "\"kitchen upstairs\" or \"kitchen\" or \"upstairs\""},
        {"Help!", "help", "\"help\""},
        {"AC/DC", "ac-dc", "\"ac dc\" or \"ac\" or \"dc\""},
        {"Every turn", "every-turn", "\"every turn\" or \"every\" or \"turn\""},
        {"East of Eden", "east-of-eden", "\"east of eden\" or \"east\" or \"of\" or \"eden\""},
        {"Kind of blue", "kind-of-blue", "\"kind of blue\" or \"kind\" or \"of\" or \"blue\""},
        {"\xC3\x89mile", "mile", "\"\xC3\xA9mile\""},
        {"Mary\xE2\x80\x99s room", "mary-s-room",
         "\"mary\xE2\x80\x99s room\" or \"mary\xE2\x80\x99s\" or \"room\" or \"mary's room\" or \"mary's\""},
        {"\xF0\x9F\x8D\x8E apple", "apple", "\"\xF0\x9F\x8D\x8E apple\" or \"\xF0\x9F\x8D\x8E\" or \"apple\""},
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "n", "\"\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\""},
        {"\xE2\x80\x9C" "Blue\xE2\x80\x9D box", "blue-box", "\"blue box\" or \"blue\" or \"box\""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(plain_name(c.typed)) << c.typed;
        const std::string id = source_name(c.typed);
        // The 7 is a hyphen and six hex digits, so "tis" makes an id of 3 + 7 = 10 characters.
        // ASSERT stops the test here on a mismatch, because the next checks cut the id at
        // positions that rely on this length.
        ASSERT_EQ(id.size(), c.made.size() + 7) << c.typed << ": " << id;
        EXPECT_EQ(id.substr(0, c.made.size() + 1), c.made + "-") << c.typed;
        // Starts just past the made name, so the hyphen checked above is the first character
        // looked at unless the start skips it: for "tis" the search begins at index 4, the first
        // digit of the mark.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef", c.made.size() + 1), std::string::npos) << id;
        EXPECT_EQ(player_words(c.typed), c.words) << c.typed;
        // The sentences are looked for one by one, so other text may stand between them. What
        // matters is that they share one id: a sentence with a different id would not speak of the
        // thing declared.
        const std::string declared = thing_declaration(c.typed, "thing", "Hall");
        EXPECT_NE(declared.find("The " + id + " is a thing in Hall.\n"), std::string::npos) << declared;
        EXPECT_NE(declared.find("The printed name of the " + id + " is \"" + quoted_text(c.typed) + "\"."),
                  std::string::npos)
            << declared;
        EXPECT_NE(declared.find("Understand " + c.words + " as the " + id + "."), std::string::npos) << declared;
    }
    // One element, however its letters are typed; two names, two source names.
    EXPECT_EQ(source_name("In The Garden"), source_name("in the garden"));
    // Both names shrink to "help" once their marks are gone, so the six digits alone keep them
    // apart. The mark must therefore depend on more than the readable part, yet not on letter
    // case.
    EXPECT_NE(source_name("Help!"), source_name("Help?"));
    // A person with a capital is proper-named, as a plain one would be.
    EXPECT_EQ(person_declaration("In the garden", "woman", "Hall").rfind(source_name("In the garden") + " is a woman", 0),
              0u);
    // The whole text is compared, so this also shows that the room gets no "Understand" sentence,
    // which a thing's declaration does have.
    EXPECT_EQ(room_declaration("Chapter 1"), source_name("Chapter 1") + " is a room.\nThe printed name of " +
                                                 source_name("Chapter 1") + " is \"Chapter 1\".");
}

// The player types a name as it is shown, marks and all: the command's text
// of it becomes the words the name is understood by.
TEST(InformNames, ANameWithTheParsersMarksIsTypedAsShown) {
    struct Case {
        std::string typed;
        std::string replaced;  // what the rule replaces, and with what; empty for no rule
    };
    // The text to find is in lower case because T is. Apostrophes and curly marks in it are
    // written as substitutions, as quoted_text writes them. A name without such marks needs no
    // rule, and neither does one whose only mark is a curly apostrophe, since the words it is
    // understood by already hold that form.
    const std::vector<Case> cases = {
        {"Help!", "replace the text \"help!\" in T with \"help\";"},
        {"London, 1888", "replace the text \"london, 1888\" in T with \"london 1888\";"},
        {"Who's there?", "replace the text \"who[']s there?\" in T with \"who[']s there\";"},
        {"AC/DC", "replace the text \"ac/dc\" in T with \"ac dc\";"},
        // "every" would make the command mean all things.
        {"Every turn", "replace the text \"every turn\" in T with \"turn\";"},
        {"\xE2\x80\x9C" "Blue\xE2\x80\x9D box", "replace the text \"[unicode 8220]blue[unicode 8221] box\" in T with \"blue box\";"},
        {"In the garden", ""},
        {"Mary\xE2\x80\x99s room", ""},
    };
    for (const Case& c : cases) {
        const std::string rule = typed_form_rule(c.typed);
        // An empty rule has to skip the last check: searching any string for an empty one succeeds
        // at position 0, so it would prove nothing.
        if (c.replaced.empty()) {
            EXPECT_EQ(rule, "") << c.typed;
            continue;
        }
        // The order of the steps matters. The command is lowered first so that the lower-case text
        // can match, then replaced within T, and only then written back as the command. The tabs
        // are part of the expected text, as Inform reads indentation.
        EXPECT_EQ(rule, "First after reading a command:\n\tlet T be \"[the player's command]\" in lower case;\n\t" +
                            c.replaced + "\n\tchange the text of the player's command to T.\n")
            << c.typed;
        // The rule is part of the thing's own declaration, so a caller need not add it separately.
        EXPECT_NE(thing_declaration(c.typed, "thing", "Hall").find(rule), std::string::npos) << c.typed;
    }
    // A topic keeps every word: it is matched as text, never as things.
    EXPECT_EQ(typed_form_rule("Every turn", true), "");
    // The flag for a topic only spares words such as "every"; marks are still replaced.
    EXPECT_NE(typed_form_rule("AC/DC", true).find("with \"ac dc\""), std::string::npos);
    // Marks become spaces as in the rule, but the letters keep their case.
    EXPECT_EQ(topic_text("AC/DC"), "AC DC");
    // In Inform "the/--" matches the word or nothing, so the player may type the article or leave
    // it out. An empty last argument adds no condition.
    EXPECT_EQ(topic_rule("asking", "Pike", "the key", ""),
              "Instead of asking Pike about a topic when the topic understood includes \"the/-- key\"");
    // A condition is joined on with "and", and a topic without an article gets no optional one.
    EXPECT_EQ(topic_rule("telling", "Pike", "key", "the lamp is lit"),
              "Instead of telling Pike about a topic when the topic understood includes \"key\" and the lamp is lit");

    // What no command can hold is refused.
    const std::string too_long = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                                 "fifteen";
    // The name has 15 words but fewer than 110 letters, so the word limit alone refuses it.
    // Stopping at 14 leaves one of the command's 15 words for a verb.
    EXPECT_EQ(refusal([&] { refuse_untypable(too_long, "object name"); }),
              "The object name is too long for the player to type: a command holds at most 15 words and 120 "
              "letters, so use at most 14 words and 110 letters.");
    // One word of 111 letters is one over the limit of 110, so this time the letter count alone
    // decides. Searching backwards from position 0 can match only there, which makes it a test of
    // how the message begins.
    EXPECT_EQ(refusal([&] { refuse_untypable(std::string(111, 'a'), "door name"); }).rfind("The door name is too long", 0),
              0u);
    EXPECT_EQ(refusal([] { refuse_untypable("Book of spells", "object name"); }), "(accepted)");
}

// "increase X by 2" ends the variable's name at "by", so a name holding that word would be cut
// short. Such a variable is set with "now" to itself plus or minus the amount instead. The word is
// matched whole and in any case: "Stand BY me" takes the other form, "Bystander" does not.
TEST(InformNames, AVariableWhoseNameHoldsByIsChangedByNow) {
    EXPECT_EQ(change_by("Lamp oil", "increase", "2"), "increase Lamp oil by 2;");
    EXPECT_EQ(change_by("Lamp oil", "decrease", "1"), "decrease Lamp oil by 1;");
    EXPECT_EQ(change_by("North by northwest", "increase", "2"), "now North by northwest is North by northwest plus 2;");
    EXPECT_EQ(change_by("Stand BY me", "decrease", "3"), "now Stand BY me is Stand BY me minus 3;");
    EXPECT_EQ(change_by("Bystander", "increase", "1"), "increase Bystander by 1;");
}

// Ordinary text comes out with its marks written as substitutions. The substitution is recognised
// whatever its case, inner spacing or leading article, so "[ The  Description ]" is caught too.
TEST(InformNames, ADescriptionThatSaysItselfIsRefused) {
    EXPECT_EQ(description_text("A lamp. \"Old\".", "object description"), "A lamp. [quotation mark]Old[quotation mark].");
    for (const std::string text : {"It is [description].", "[ The  Description ] again", "[DESCRIPTION]"})
        EXPECT_EQ(refusal([&] { description_text(text, "object description"); }),
                  "The object description cannot hold [description]: it would say the description again inside "
                  "itself, without end.")
            << text;
    // Naming another thing's description is no loop, so only the bare word is refused.
    EXPECT_EQ(refusal([] { description_text("[description of the lamp]", "room description"); }), "(accepted)");
}

TEST(InformNames, NamesNoFormCanHoldAreRefusedWithWhatIsWrong) {
    EXPECT_EQ(refusal([] { refuse_pronoun("It", "object name"); }),
              "The object name cannot be It: the player's commands take that word for what was last mentioned, or "
              "for the player, so the player could never name it.");
    // Only a name that is nothing but the pronoun is refused; a longer name gives the player other
    // words to use.
    EXPECT_EQ(refusal([] { refuse_pronoun("It came", "object name"); }), "(accepted)");
    struct Case {
        std::string name;
        std::string message;
    };
    // A thing with such a name would be given a made source name. A variable has none to fall back
    // on, so the whole name is refused.
    const std::string END = ": Inform would misread it in the story's sentences, and a variable has no other name "
                            "to go by.";
    // Three kinds of fault have their own wording: a word held anywhere, a mark, and a word that
    // matters only at the start. The message quotes the word as typed, so "In" keeps its capital.
    // "North by northwest" is accepted because change_by has a sentence for names holding "by".
    const std::vector<Case> cases = {
        {"Understand", "The variable name cannot hold the word \"Understand\"" + END},
        {"Help!", "The variable name cannot hold \"!\"" + END},
        {"In the end", "The variable name cannot hold the word \"In\"" + END},
        {"Chapter 1", "The variable name cannot begin with \"Chapter\"" + END},
        {"Lantern count", "(accepted)"},
        {"East of Eden", "The variable name cannot begin with \"East\"" + END},
        {"Room with a view", "The variable name cannot hold the word \"with\"" + END},
        // Its own sentences read these as its name, though no thing could be called so.
        {"Up a tree", "(accepted)"},
        {"Three wishes", "(accepted)"},
        {"Smith & Sons", "(accepted)"},
        {"#1 fan", "(accepted)"},
        {"Mary\xE2\x80\x99s room", "(accepted)"},
        {"North by northwest", "(accepted)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { refuse_made_name(c.name, "variable name"); }), c.message) << c.name;
    // A variable a text could never say.
    EXPECT_EQ(refusal([] { refuse_said_name("Line  break", "variable name"); }),
              "The variable name cannot be Line  break: in a text, Inform says [Line  break] as its own, so the story "
              "could never say its value.");
    // Sharing a first word with one of Inform's own substitutions is harmless; the whole name has
    // to match, with extra spaces ignored.
    EXPECT_EQ(refusal([] { refuse_said_name("Line count", "variable name"); }), "(accepted)");
}

}  // namespace
}  // namespace quill::creator_ui::inform_names
