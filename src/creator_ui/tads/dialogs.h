#pragma once
// The TADS item dialogs and the search results chooser, each built in the
// frame of dialogs_frame over the tables and rules of dialog_tables. The
// workspace window creates one for one add or edit, shows it modally, reads
// its result only after OK and destroys it in every case.
#include "creator_ui/tads/actor_dialog.h"
#include "creator_ui/tads/connection_dialog.h"
#include "creator_ui/tads/door_dialog.h"
#include "creator_ui/tads/event_dialog.h"
#include "creator_ui/tads/object_dialog.h"
#include "creator_ui/tads/room_dialog.h"
#include "creator_ui/tads/search_dialog.h"
#include "creator_ui/tads/topic_dialog.h"
#include "creator_ui/tads/variable_dialog.h"

// The rule dialogs, over the same frame and tables: win or loss conditions,
// custom verbs, give-item rules and interactions.
#include "creator_ui/tads/ending_dialog.h"
#include "creator_ui/tads/give_rule_dialog.h"
#include "creator_ui/tads/interaction_dialog.h"
#include "creator_ui/tads/verb_dialog.h"
