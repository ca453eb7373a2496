/*
 * Builds one in-memory project whose records cover the forms the generator writes. The records
 * refer to each other by identifier text alone: exits and doors name rooms, rules name objects,
 * actors, variables and endings. Renaming a record therefore means changing each text that names
 * it, and the compiler won't catch a missed one. A few references lead nowhere or are left out, so
 * the project also holds half-filled records. The function is inline so that several test files
 * can include the header, and each call returns a fresh project that a test may change.
 */
#pragma once
// A project that makes the generator write every form it knows.
#include "creator_ui/tads/model.h"

namespace quill::creator_ui::tads {

// Everything the generator can write at least once, with texts that need
// every escape.
inline TadsProject kitchen_sink() {
    // The title holds a non-ASCII letter, the << >> marks that embed an expression in a TADS 3
    // string, and one real backslash, written doubled for C++. The author adds both kinds of quote
    // mark.
    TadsProject p("/p", "Zoë's <<Kitchen>> \\ Sink");
    p.author = "Ann \"Cook\" O'Hara";
    p.start_room = "hall";
    // One variable leaves its starting value to the default and the other sets it to true. Verbs,
    // interactions, events and endings below use these two identifiers.
    p.variables = {{.identifier = "hasMap", .name = "Has map"},
                   {.identifier = "lampLit", .name = "Lamp lit", .initial_value = true}};
    // The kitchen has both "inside" and "in" leading to the pantry, and its "west" exit names a
    // room that isn't in the list. Exits are stored one way: hall leads east to study, but study
    // has no exits of its own, so the way back west appears only in studyDoor. Hall and study also
    // leave the description to its default.
    p.rooms = {
        {.identifier = "kitchen",
         .name = "Zoë's Kitchen",
         .description = "A \"warm\" room; a sign says <<no \\ entry>>.",
         .exits = {{"north", "hall"},
                   {"up", "attic"},
                   {"inside", "pantry"},
                   {"down", "cellar"},
                   {"in", "pantry"},
                   {"west", "nowhere"}}},
        {.identifier = "hall", .name = "Hall", .exits = {{"south", "kitchen"}, {"east", "study"}, {"out", "garden"}}},
        {.identifier = "attic", .name = "Attic", .description = "Dusty.", .exits = {{"down", "kitchen"}}},
        {.identifier = "cellar", .name = "Cellar", .description = "Damp.", .exits = {{"up", "kitchen"}}},
        {.identifier = "pantry", .name = "Pantry", .description = "Shelves.", .exits = {{"out", "kitchen"}}},
        {.identifier = "study", .name = "Study", .description = "Books."},
        {.identifier = "garden", .name = "Garden", .description = "Roses.", .exits = {{"in", "hall"}}},
    };
    // Three door states: locked with a key, open, and locked with no key. The studyDoor lies on
    // the hall's existing east exit, while the gate and the hatch use directions for which their
    // rooms have no exit.
    p.doors = {
        {.identifier = "studyDoor", .name = "oak door", .room_a = "hall", .direction_a = "east",
         .room_b = "study", .direction_b = "west", .locked = true, .key_object = "brassKey"},
        {.identifier = "gardenGate", .name = "garden gate", .room_a = "hall", .direction_a = "northwest",
         .room_b = "garden", .direction_b = "southeast", .initially_open = true},
        {.identifier = "cellarHatch", .name = "hatch", .room_a = "cellar", .direction_a = "northeast",
         .room_b = "pantry", .direction_b = "southwest", .locked = true},
    };
    // The three containers differ in how they open: breadBin is openable and starts closed, basket
    // can't be opened or closed, and jar is openable and starts open. The ghostCup has no
    // location, and treasureMap has an identifier that differs from its name, so mixing up the two
    // would show.
    p.objects = {
        {.identifier = "brassKey", .name = "brass key", .description = "Small.", .location = "kitchen"},
        {.identifier = "table", .name = "table", .description = "Sturdy.", .location = "kitchen",
         .portable = false, .object_kind = "supporter"},
        {.identifier = "painting", .name = "painting", .description = "A \"view\".", .location = "hall",
         .object_kind = "scenery"},
        {.identifier = "breadBin", .name = "bread bin", .location = "kitchen", .portable = false,
         .object_kind = "container", .openable = true},
        {.identifier = "basket", .name = "basket", .location = "kitchen", .object_kind = "container"},
        {.identifier = "jar", .name = "jar", .location = "pantry", .object_kind = "container", .openable = true,
         .initially_open = true},
        {.identifier = "apple", .name = "apple", .description = "Red.", .location = "kitchen"},
        {.identifier = "coin", .name = "coin", .description = "Gold.", .location = "kitchen"},
        {.identifier = "treasureMap", .name = "map", .description = "Old.", .location = "study"},
        {.identifier = "ghostCup", .name = "cup", .description = "Nowhere."},
    };
    // The cook fills the text fields, with quotes, an apostrophe and << >> to escape; the ghost
    // has only an identifier and a name, so it has no place in a room.
    p.actors = {
        {.identifier = "cook", .name = "Mrs. O'Brien", .description = "Flour on her \"apron\".",
         .location = "kitchen", .greeting = "Hello, <<dear>>!", .response = "She shrugs."},
        {.identifier = "ghost", .name = "ghost"},
    };
    // Keywords hold a space, a full stop and an apostrophe, since they are free text and not
    // identifiers. Only tellSmith sets topic_kind; the others rely on the default. The askGhost
    // topic belongs to the actor without a location.
    p.topics = {
        {.identifier = "askMap", .actor_id = "cook", .keywords = "treasure map", .response = "\"Find it.\""},
        {.identifier = "tellSmith", .actor_id = "cook", .keywords = "Mr. Smith", .response = "She nods.",
         .topic_kind = "tell"},
        {.identifier = "askHat", .actor_id = "cook", .keywords = "sam's hat", .response = "Lost."},
        {.identifier = "askGhost", .actor_id = "ghost", .keywords = "boo", .response = "Boo."},
    };
    // Each target kind occurs: none for sing and dance, an object for knock, an actor for wave.
    // The condition of sing holds at the start, because lampLit begins true and condition_value
    // defaults to true. The dance command has blanks around it and a capital letter, and its texts
    // are left to the defaults.
    p.verbs = {
        {.identifier = "sing", .name = "Sing", .command = "sing loudly", .success_text = "La!",
         .failure_text = "Not in the dark.", .condition_variable = "lampLit", .effect_variable = "hasMap",
         .effect_operation = "toggle"},
        {.identifier = "dance", .name = "Dance", .command = " Dance "},
        {.identifier = "knock", .name = "Knock", .command = "knock on", .target_kind = "object",
         .target_id = "painting", .success_text = "Hollow."},
        {.identifier = "wave", .name = "Wave", .command = "wave to", .target_kind = "actor", .target_id = "cook",
         .success_text = "She waves back.", .ending_id = "won"},
    };
    // The kind of record object_id names depends on the action: a door for unlock_with, an actor
    // for ask_for and kiss, an object for the rest. Eat and kiss have no second party, so
    // target_id stays unset. The condition of eatApple wants hasMap to be false, so it no longer
    // holds once showCoin has set that variable to true.
    p.interactions = {
        {.identifier = "unlockStudy", .name = "Unlock study", .action_type = "unlock_with",
         .object_id = "studyDoor", .target_id = "brassKey", .success_text = "Click.", .failure_text = "No."},
        {.identifier = "eatApple", .name = "Eat apple", .action_type = "eat", .object_id = "apple",
         .success_text = "Crunch.", .failure_text = "Not now.", .condition_variable = "hasMap",
         .condition_value = false, .ending_id = "poisoned"},
        {.identifier = "coinInBasket", .name = "Coin in basket", .action_type = "put_in", .object_id = "coin",
         .target_id = "basket", .success_text = "Clink.", .failure_text = "Only the basket.",
         .effect_variable = "lampLit", .effect_operation = "set_false"},
        {.identifier = "throwApple", .name = "Throw apple", .action_type = "throw_at", .object_id = "apple",
         .target_id = "cook", .success_text = "Ouch!", .failure_text = "Aim at the cook."},
        {.identifier = "showCoin", .name = "Show coin", .action_type = "show_to", .object_id = "coin",
         .target_id = "cook", .success_text = "\"Shiny.\"", .effect_variable = "hasMap",
         .effect_operation = "set_true"},
        {.identifier = "askForMap", .name = "Ask for map", .action_type = "ask_for", .object_id = "cook",
         .target_id = "treasureMap", .success_text = "Here.", .failure_text = "Not yet.",
         .condition_variable = "lampLit"},
        {.identifier = "kissCook", .name = "Kiss cook", .action_type = "kiss", .object_id = "cook",
         .success_text = "She blushes."},
    };
    // The apple is also eaten and thrown by the interactions above, so one object carries several
    // rules. This one gives no texts and ends the game through "won".
    p.give_rules = {{.identifier = "giveApple", .name = "Give apple", .object_id = "apple", .actor_id = "cook",
                     .ending_id = "won"}};
    // The draught has 0 turns, no message and no effect, the emptiest event the record allows
    // beside the full one.
    p.events = {{.identifier = "bell", .name = "Bell", .turns = 3, .message = "A bell rings.",
                 .effect_variable = "lampLit", .effect_operation = "set_true"},
                {.identifier = "draught", .name = "Draught", .turns = 0}};
    // One ending for each trigger kind: room, variable and object. "poisoned" can be reached by
    // entering the cellar or through eatApple, and "won" through hasMap or the rules that name it.
    // The object that triggers "lost" is the cup that lies in no room.
    p.endings = {
        {.identifier = "poisoned", .name = "Poisoned", .ending_type = "loss", .message = "The apple was bad.",
         .trigger_kind = "room", .trigger_target = "cellar"},
        {.identifier = "won", .name = "Won", .ending_type = "win", .message = "You found \"it\"!",
         .trigger_kind = "variable", .trigger_target = "hasMap"},
        {.identifier = "lost", .name = "Lost", .ending_type = "loss", .message = "Gone.", .trigger_kind = "object",
         .trigger_target = "ghostCup"},
    };
    return p;
}

}  // namespace quill::creator_ui::tads
