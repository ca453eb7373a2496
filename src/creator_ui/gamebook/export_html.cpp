/*
 * Turns a gamebook project into a web release: a folder with a self-contained playable page, the
 * story as JSON, a readme and a copied stylesheet, plus a zip of that folder. build_html runs the
 * sequence: it asks everything that can refuse, clears the earlier release, gathers the story
 * data, joins it with the fixed page pieces and writes the files. The page pieces are fragments
 * that open and close each other's elements, so their order matters. The player script inside the
 * page reads the embedded JSON and looks up page elements by id, which ties the markup, the style
 * and the script together.
 */
#include "creator_ui/gamebook/export_html.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "creator_ui/common/release_folder.h"
#include "creator_ui/gamebook/health.h"
#include "creator_ui/gamebook/storage.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/text.h"
#include "services/zip_writer.h"

namespace quill::creator_ui::gamebook {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Ends both refusals in local_stylesheet. The leading newline puts the advice on its own line
// below the path.
const char* const STYLESHEET_ADVICE = "\nClear it in Story settings or choose an existing CSS file.";

// ---------------------------------------------------------------- the page's fixed text

const char* const PAGE_HEAD = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";

// Begins by closing the title element that PAGE_HEAD leaves open, and stops before the head is
// closed so that a stylesheet link can follow. Several selectors depend on what PAGE_SCRIPT does:
// "choice" and "high-contrast" are classes it sets, "#status:empty" hides the frame while there is
// no announcement, and the "[hidden]" rule keeps the statistics, inventory and passage title out
// of sight even if another rule gives them a display value.
const char* const PAGE_STYLE = R"(</title>
<style>
:root{}
*{box-sizing:border-box}
body{font-family:system-ui,sans-serif;max-width:54rem;margin:auto;padding:1rem;line-height:1.55;font-size:1rem;background:Canvas;color:CanvasText}
button,select{font:inherit}
button.choice{display:block;width:100%;text-align:left;margin:.55rem 0;padding:.8rem}
#toolbar button,#accessibility button{display:inline-block;width:auto;margin:.25rem}
#status,#stats,#inventory{border:1px solid ButtonBorder;padding:.6rem;margin:.8rem 0}
#status:empty{border:0;padding:0;margin:0}
#global-header,#global-footer{padding:.5rem 0}
#global-footer{border-top:1px solid ButtonBorder;margin-top:1.5rem}
.high-contrast{background:black!important;color:white!important}
.high-contrast button{background:black;color:white;border:2px solid white}
[hidden]{display:none!important}
@media (prefers-reduced-motion:reduce){*{scroll-behavior:auto!important;transition:none!important;animation:none!important}}
</style>)";

// Closes the head after the optional stylesheet link and stops inside the h1, where build_html
// puts the escaped title.
const char* const PAGE_HEADER = R"(
</head>
<body>
<header>
<h1>)";

// A piece of its own because the author and description paragraphs, when there are any, go between
// the heading and the rest of the header.
const char* const PAGE_AFTER_HEADING = "</h1>";

// The ids here are the ones PAGE_SCRIPT fetches with el(); renaming one here alone makes that
// lookup give null and stops the player at its first use. The main element has tabindex -1 so that
// render can move the focus to it after a passage change. The piece ends inside an open script
// element of type application/json, which the browser keeps as data and does not run; the story's
// JSON goes there and PAGE_SCRIPT closes it.
const char* const PAGE_BODY = R"(
<div id="global-header"></div>
</header>
<nav id="toolbar" aria-label="Game controls"></nav>
<div id="accessibility" role="group" aria-label="Reading settings"></div>
<div id="status" role="status" aria-live="polite"></div>
<div id="stats" role="group" aria-label="Player statistics"></div>
<div id="inventory" role="group" aria-label="Inventory"></div>
<main id="story" tabindex="-1">
<h2 id="passage-title"></h2>
<div id="passage-text"></div>
<div id="choices" aria-label="Choices"></div>
</main>
<footer id="global-footer"></footer>
<script id="story-data" type="application/json">
)";

// The player. A passage is "entered" when the reader arrives at it (the
// start, Restart, a choice, an automatic move): only then are its entry
// conditions tested, its effects applied, its visit recorded and a checkpoint
// taken. A state brought back (Load, Undo, a bookmark, the checkpoint) is shown
// as it was stored, so that coming back never applies a passage's effects twice.
// An undo step is the state as it was before the reader's choice, its effects
// and its once-only record not yet applied, so that Undo takes the choice back
// whole. Saved games keep the same record: a step stored by an older page
// loads as it stands.
const char* const PAGE_SCRIPT = R"(
</script>
<script>
(function () {
  "use strict";
  var story = JSON.parse(document.getElementById("story-data").textContent);
  var passages = Object.create(null);
  story.passages.forEach(function (p) { passages[p.id] = p; });
  var settings = story.reader_settings || {};
  var saveKey = "quill-gamebook:" + story.title + ":" + (story.version || "1");
  var bookmarkKey = saveKey + ":bookmark";
  var STATE_FIELDS = ["passage", "vars", "inventory", "visited", "usedChoices", "trail", "history", "checkpoint"];
  var LIST_FIELDS = ["inventory", "visited", "usedChoices", "trail"];
  var READING_SELECTORS = "#story, #story button, #stats, #inventory, #status, #toolbar, #toolbar button, " +
      "#accessibility, #accessibility button, #global-header, #global-footer";
  // The same white space as the creator's dice check.
  var DICE = /^[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*([0-9]+)[dD]([0-9]+)(?:[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*([+-])[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*([0-9]+))?[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*$/;
  var MOST_DICE = 10000;
  var automaticCount = 0;
  var textSize = 1.0;
  var lineSpacing = 1.55;
  var pendingAnnouncement = null;
  var state;

  function el(id) { return document.getElementById(id); }
  function list(value) { return Array.isArray(value) ? value : []; }
  function flag(name) { return settings[name] !== false; }
  function isSet(bound) { return bound !== null && bound !== undefined && bound !== ""; }
  function copyValue(value) { return value === undefined ? undefined : JSON.parse(JSON.stringify(value)); }

  // Variable names are keys of a record without a prototype, so that no name
  // can reach the record's built-in members.
  function copyVars(vars) {
    var out = Object.create(null);
    Object.keys(vars).forEach(function (name) { out[name] = copyValue(vars[name]); });
    return out;
  }

  var declarations = Object.create(null);
  list(story.variables).forEach(function (v) { declarations[v.name] = v; });

  function freshState() {
    var vars = Object.create(null);
    list(story.variables).forEach(function (v) { vars[v.name] = copyValue(v.initial); });
    var inventory = [];
    list(story.items).forEach(function (item) { if (item.start_with) inventory.push(item.name); });
    return { passage: story.start_passage, vars: vars, inventory: inventory, visited: [], usedChoices: [],
             trail: [], history: [], checkpoint: null };
  }

  function snapshot() {
    return { passage: state.passage, vars: copyVars(state.vars), inventory: state.inventory.slice(),
             visited: state.visited.slice(), usedChoices: state.usedChoices.slice(), trail: state.trail.slice(),
             checkpoint: state.checkpoint ? copySnapshot(state.checkpoint) : null };
  }

  function copySnapshot(snap) {
    return { passage: snap.passage, vars: copyVars(snap.vars), inventory: snap.inventory.slice(),
             visited: snap.visited.slice(), usedChoices: snap.usedChoices.slice(), trail: snap.trail.slice(),
             checkpoint: snap.checkpoint ? copySnapshot(snap.checkpoint) : null };
  }

  // A stored record laid over a fresh state: its fields replace the fresh
  // ones, missing fields keep them. Null when a field is not of its kind or
  // the passage is unknown, so that a damaged record never half replaces the game.
  function readState(record, withHistory) {
    if (!record || typeof record !== "object" || Array.isArray(record)) return null;
    var out = freshState();
    var i;
    if ("passage" in record) {
      if (typeof record.passage !== "string") return null;
      out.passage = record.passage;
    }
    if (!passages[out.passage]) return null;
    if ("vars" in record) {
      if (!record.vars || typeof record.vars !== "object" || Array.isArray(record.vars)) return null;
      out.vars = copyVars(record.vars);
    }
    for (i = 0; i < LIST_FIELDS.length; i++) {
      var field = LIST_FIELDS[i];
      if (!(field in record)) continue;
      if (!Array.isArray(record[field]) || record[field].some(function (x) { return typeof x !== "string"; }))
        return null;
      out[field] = record[field].slice();
    }
    if ("checkpoint" in record && record.checkpoint !== null) {
      out.checkpoint = readState(record.checkpoint, false);
      if (!out.checkpoint) return null;
      delete out.checkpoint.history;
    }
    if (withHistory && "history" in record) {
      if (!Array.isArray(record.history)) return null;
      out.history = [];
      for (i = 0; i < record.history.length; i++) {
        var snap = readState(record.history[i], false);
        if (!snap) return null;
        delete snap.history;
        out.history.push(snap);
      }
    }
    if (!withHistory) delete out.history;
    return out;
  }

  function storedRecord() {
    var record = {};
    STATE_FIELDS.forEach(function (field) { record[field] = state[field]; });
    return record;
  }

  // Brings back a snapshot, keeping the current history.
  function restore(snap) {
    var history = state.history;
    state = copySnapshot(snap);
    state.history = history;
  }

  // The status region tells what the reader's last action did, and nothing
  // once it is past: every action starts with it empty.
  function clearStatus() {
    pendingAnnouncement = null;
    el("status").textContent = "";
  }

  function announce(message) {
    var status = el("status");
    // Messages of one step are heard together rather than the last alone.
    if (pendingAnnouncement !== null) {
      pendingAnnouncement += " " + message;
      return;
    }
    status.textContent = "";
    pendingAnnouncement = message;
    window.requestAnimationFrame(function () {
      if (pendingAnnouncement === null) return;
      status.textContent = pendingAnnouncement;
      pendingAnnouncement = null;
    });
  }

  function setTextWithBreaks(node, text) {
    node.textContent = "";
    var parts = String(text === undefined || text === null ? "" : text).replace(/\r\n?/g, "\n").split("\n");
    parts.forEach(function (part, index) {
      if (index > 0) node.appendChild(document.createElement("br"));
      node.appendChild(document.createTextNode(part));
    });
  }

  function rollDice(expression) {
    var m = DICE.exec(String(expression === undefined || expression === null ? "" : expression));
    if (!m) return 0;
    var count = parseInt(m[1], 10);
    var sides = parseInt(m[2], 10);
    if (count > MOST_DICE) return 0;
    var total = 0;
    for (var i = 0; i < count; i++) total += Math.floor(Math.random() * sides) + 1;
    if (m[3] === "+") total += parseInt(m[4], 10);
    if (m[3] === "-") total -= parseInt(m[4], 10);
    return total;
  }

  function compare(left, operator, right) {
    var a = Number(left);
    var b = Number(right);
    var numbers = !isNaN(a) && !isNaN(b);
    switch (operator) {
      case "equals": return left == right;
      case "not equals": return left != right;
      case "less than": return numbers && a < b;
      case "less than or equal": return numbers && a <= b;
      case "greater than": return numbers && a > b;
      case "greater than or equal": return numbers && a >= b;
      case "contains": return String(left).indexOf(String(right)) >= 0;
      default: return false;
    }
  }

  function conditionAllowed(condition, rolling) {
    switch (condition.kind) {
      case "has_item": return state.inventory.indexOf(condition.item) >= 0;
      case "visited": return state.visited.indexOf(condition.passage) >= 0;
      case "not_visited": return state.visited.indexOf(condition.passage) < 0;
      case "dice": {
        if (!rolling) return true;
        var total = rollDice(condition.dice);
        var met = compare(total, condition.operator || "greater than or equal", condition.target);
        announce("Dice roll " + condition.dice + ": " + total + ". " + (met ? "Success." : "Failure."));
        return met;
      }
      default: return compare(state.vars[condition.variable], condition.operator, condition.value);
    }
  }

  function conditionsAllowed(conditions, rolling) {
    for (var i = 0; i < conditions.length; i++)
      if (!conditionAllowed(conditions[i], rolling)) return false;
    return true;
  }

  function asNumber(value) { return value === undefined || value === null ? 0 : Number(value); }

  function applyEffect(effect) {
    if (effect.kind === "give_item") {
      if (effect.item && state.inventory.indexOf(effect.item) < 0) state.inventory.push(effect.item);
      return;
    }
    if (effect.kind === "remove_item") {
      state.inventory = state.inventory.filter(function (name) { return name !== effect.item; });
      return;
    }
    var name = effect.variable;
    var value = state.vars[name];
    switch (effect.operation) {
      case "set": value = copyValue(effect.value); break;
      case "increase": value = asNumber(value) + asNumber(effect.value); break;
      case "decrease": value = asNumber(value) - asNumber(effect.value); break;
      case "toggle": value = !value; break;
      default: break;
    }
    var declared = declarations[name];
    if (declared && declared.kind === "number") {
      if (isSet(declared.minimum) && Number(value) < Number(declared.minimum)) value = Number(declared.minimum);
      if (isSet(declared.maximum) && Number(value) > Number(declared.maximum)) value = Number(declared.maximum);
    }
    state.vars[name] = value;
  }

  function weightedTarget(outcomes) {
    var kept = outcomes.filter(function (o) { return Number(o.weight) > 0; });
    var total = kept.reduce(function (sum, o) { return sum + Number(o.weight); }, 0);
    if (!kept.length || !(total > 0)) return "";
    var remainder = Math.random() * total;
    for (var i = 0; i < kept.length; i++) {
      remainder -= Number(kept[i].weight);
      if (remainder < 0) return kept[i].target;
    }
    return kept[kept.length - 1].target;
  }

  function choiceTarget(choice) {
    if (choice.return_previous)
      return state.trail.length > 1 ? state.trail[state.trail.length - 2] : state.passage;
    if (list(choice.random_outcomes).length) return weightedTarget(list(choice.random_outcomes));
    return choice.target;
  }

  // before: the undo step to keep, when the move is the end of a choice
  // that has already changed the state; else the state as it is now.
  function navigate(target, remember, before) {
    if (remember === undefined) remember = true;
    if (typeof target !== "string" || !target || !passages[target]) {
      announce("That choice points to a missing passage.");
      return;
    }
    if (flag("allow_undo") && remember) {
      state.history.push(before || snapshot());
      if (state.history.length > 50) state.history.shift();
    }
    state.passage = target;
    if (state.trail[state.trail.length - 1] !== target) state.trail.push(target);
    render(true);
  }

  function useChoice(choice) {
    if (!conditionsAllowed(list(choice.conditions), true)) return;
    var before = snapshot();
    list(choice.effects).forEach(applyEffect);
    if ((choice.once_only || choice.replacement_text) && state.usedChoices.indexOf(choice.id) < 0)
      state.usedChoices.push(choice.id);
    navigate(choiceTarget(choice), true, before);
  }

  function renderChoice(choice, container) {
    var used = state.usedChoices.indexOf(choice.id) >= 0;
    if (used && choice.once_only && !choice.replacement_text) return;
    if (!conditionsAllowed(list(choice.conditions), false)) return;
    var button = document.createElement("button");
    button.type = "button";
    button.className = "choice";
    if (used && choice.replacement_text) {
      button.textContent = choice.replacement_text;
      button.addEventListener("click", function () {
        clearStatus();
        navigate(choice.replacement_target || choice.target);
      });
    } else {
      button.textContent = choice.text;
      button.addEventListener("click", function () {
        clearStatus();
        useChoice(choice);
      });
    }
    container.appendChild(button);
  }

  function renderStats() {
    var stats = el("stats");
    var visible = list(story.variables).filter(function (v) { return v.visible; });
    if (!flag("show_stats") || !visible.length) {
      stats.hidden = true;
      stats.textContent = "";
      return;
    }
    stats.hidden = false;
    stats.textContent = visible.map(function (v) {
      return v.name + ": " + String(state.vars[v.name]) + (isSet(v.maximum) ? " / " + String(v.maximum) : "");
    }).join(" | ");
  }

  function renderInventory() {
    var inventory = el("inventory");
    if (!flag("show_inventory")) {
      inventory.hidden = true;
      inventory.textContent = "";
      return;
    }
    inventory.hidden = false;
    inventory.textContent = "Inventory: " + (state.inventory.length ? state.inventory.join(", ") : "empty");
  }

  function render(entering) {
    var passage = passages[state.passage];
    if (!passage) return;
    if (entering) {
      if (!conditionsAllowed(list(passage.conditions), false)) {
        setTextWithBreaks(el("passage-title"), passage.title);
        el("passage-title").hidden = !el("passage-title").textContent;
        setTextWithBreaks(el("passage-text"), "This passage is not currently available.");
        el("choices").textContent = "";
        announce("Passage conditions were not met.");
        return;
      }
      if (state.visited.indexOf(passage.id) < 0) state.visited.push(passage.id);
      list(passage.effects).forEach(applyEffect);
      if (passage.passage_type === "checkpoint") state.checkpoint = snapshot();
    }
    var heading = el("passage-title");
    heading.textContent = String(passage.title === undefined || passage.title === null ? "" : passage.title);
    heading.hidden = !heading.textContent;
    setTextWithBreaks(el("passage-text"), passage.text);
    setTextWithBreaks(el("global-header"), settings.header);
    setTextWithBreaks(el("global-footer"), settings.footer);
    var choices = el("choices");
    choices.textContent = "";
    if (passage.ending) {
      var ending = document.createElement("p");
      ending.setAttribute("role", "alert");
      ending.textContent = passage.ending === "win" ? "You have won." :
          passage.ending === "lose" ? "You have lost." : "The story has ended.";
      choices.appendChild(ending);
    } else if (passage.passage_type === "automatic") {
      automaticCount += 1;
      if (automaticCount > 20) {
        announce("Automatic passage loop stopped after 20 redirects.");
        automaticCount = 0;
      } else {
        var from = state;
        var target = passage.automatic_target;
        window.setTimeout(function () {
          if (state === from && state.passage === passage.id) navigate(target, false);
        }, 0);
        return;
      }
    } else {
      automaticCount = 0;
      list(passage.choices).forEach(function (choice) { renderChoice(choice, choices); });
    }
    renderStats();
    renderInventory();
    el("story").focus();
  }

  function writeStored(key, done, refused) {
    try {
      window.localStorage.setItem(key, JSON.stringify(storedRecord()));
    } catch (e) {
      announce(refused);
      return;
    }
    announce(done);
  }

  function readStored(key, missing, unreadable, done) {
    var text;
    try {
      text = window.localStorage.getItem(key);
    } catch (e) {
      announce(unreadable);
      return;
    }
    if (text === null) {
      announce(missing);
      return;
    }
    var loaded = null;
    try {
      loaded = readState(JSON.parse(text), true);
    } catch (e) {
      loaded = null;
    }
    if (!loaded) {
      announce(unreadable);
      return;
    }
    state = loaded;
    render(false);
    announce(done);
  }

  function restart() {
    if (!window.confirm("Restart the story from the beginning?")) return;
    state = freshState();
    state.trail = [state.passage];
    render(true);
  }

  function undo() {
    if (!state.history.length) {
      announce("Nothing to undo.");
      return;
    }
    restore(state.history.pop());
    render(false);
  }

  function returnToCheckpoint() {
    var checkpoint = state.checkpoint;
    if (!checkpoint) {
      announce("No checkpoint has been reached.");
      return;
    }
    restore(checkpoint);
    // The checkpoint returned to stays the one to come back to.
    state.checkpoint = copySnapshot(checkpoint);
    render(false);
    announce("Returned to checkpoint.");
  }

  function addButton(parent, id, label, action) {
    var button = document.createElement("button");
    button.type = "button";
    button.id = id;
    button.textContent = label;
    button.addEventListener("click", function () {
      clearStatus();
      action();
    });
    parent.appendChild(button);
    return button;
  }

  function round2(value) { return Math.round(value * 100) / 100; }

  function applyReadingSettings() {
    var size = textSize.toFixed(2) + "rem";
    var spacing = lineSpacing.toFixed(2);
    var targets = [document.body].concat(Array.prototype.slice.call(document.querySelectorAll(READING_SELECTORS)));
    targets.forEach(function (node) {
      node.style.fontSize = size;
      node.style.lineHeight = spacing;
    });
    var heading = document.querySelector("h1");
    if (heading) heading.style.fontSize = (textSize * 2).toFixed(2) + "rem";
    el("passage-title").style.fontSize = (textSize * 1.5).toFixed(2) + "rem";
    announce("Text size " + Math.round(textSize * 100) + " percent. Line spacing " + lineSpacing.toFixed(2) + ".");
  }

  function buildToolbar() {
    var toolbar = el("toolbar");
    if (flag("allow_restart")) addButton(toolbar, "restart", "Restart", restart);
    if (flag("allow_undo")) addButton(toolbar, "undo", "Undo", undo);
    if (flag("allow_save")) addButton(toolbar, "save", "Save", function () {
      writeStored(saveKey, "Game saved.", "The game could not be saved in this browser.");
    });
    if (flag("allow_load")) addButton(toolbar, "load", "Load", function () {
      readStored(saveKey, "No saved game was found.", "The saved game could not be read.", "Game loaded.");
    });
    addButton(toolbar, "bookmark", "Bookmark", function () {
      writeStored(bookmarkKey, "Bookmark saved.", "The bookmark could not be saved in this browser.");
    });
    addButton(toolbar, "bookmark-load", "Return to bookmark", function () {
      readStored(bookmarkKey, "No bookmark was found.", "The bookmark could not be read.", "Returned to bookmark.");
    });
    addButton(toolbar, "checkpoint", "Return to checkpoint", returnToCheckpoint);
  }

  function buildReadingControls() {
    if (!flag("accessibility_controls")) return;
    var panel = el("accessibility");
    function reading(id, label, change) {
      addButton(panel, id, label, function () {
        change();
        applyReadingSettings();
      });
    }
    reading("font-up", "Larger text", function () { textSize = Math.min(1.8, round2(textSize + 0.1)); });
    reading("font-down", "Smaller text", function () { textSize = Math.max(0.8, round2(textSize - 0.1)); });
    reading("line-up", "More line spacing", function () { lineSpacing = Math.min(2.4, round2(lineSpacing + 0.15)); });
    reading("line-down", "Less line spacing", function () { lineSpacing = Math.max(1.1, round2(lineSpacing - 0.15)); });
    reading("reading-reset", "Reset reading settings", function () {
      textSize = 1.0;
      lineSpacing = 1.55;
    });
    var contrast = addButton(panel, "contrast", "Toggle high contrast", function () {
      var on = document.body.classList.toggle("high-contrast");
      contrast.setAttribute("aria-pressed", on ? "true" : "false");
      announce(on ? "High contrast on." : "High contrast off.");
    });
    contrast.setAttribute("aria-pressed", "false");
  }

  state = freshState();
  buildToolbar();
  buildReadingControls();
  state.trail = [state.passage];
  render(true);
})();
</script>
<noscript><p>This gamebook requires JavaScript. Enable JavaScript to play.</p></noscript>
</body>
</html>
)";

// ---------------------------------------------------------------- text forms

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement that contains the sought text
    // is not replaced again. The sought text must not be empty: an empty one is found at each
    // position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Works through the value once, byte by byte, so the "&" of an entity just written is not escaped
// a second time: "a<b" gives "a&lt;b", not "a&amp;lt;b". Both quote characters are included
// because the result is also used inside an href attribute. The bytes of a non-ASCII UTF-8
// character are all above the ASCII range, so they match no case and pass through whole.
std::string html_escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes one value that has no members of its own. Keys go through it too, so that they get the
// same quoting and escapes as string values.
std::string scalar(const json& value) {
    return dump_json(value, -1);
}

// One line with ", " between members and ": " after keys, as the browser
// and every JSON reader take it; non-ASCII characters written as themselves.
void write_one_line(const json& value, std::string& out) {
    // Calls itself for each member and appends to the one string, so nested parts are not built
    // and copied separately. An object holding a list under "a" comes out as {"a": [1, 2]}; an
    // empty object or array gives just its two brackets.
    if (value.is_object()) {
        out += '{';
        bool first = true;
        // Iterators rather than a range loop, because a range loop over a JSON object yields the
        // values without their keys. The ordered JSON type keeps the members in the order they
        // were inserted.
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // The key is wrapped as a JSON string first, so that a quote or backslash in it is
            // escaped.
            out += scalar(json(it.key()));
            out += ": ";
            write_one_line(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const json& element : value) {
            if (!first) out += ", ";
            first = false;
            write_one_line(element, out);
        }
        out += ']';
    } else {
        // Strings, numbers, booleans and null end the recursion here.
        out += scalar(value);
    }
}

// ---------------------------------------------------------------- the story data

// The reader page compares names exactly, while the health check folds case:
// each name is written as the first declaration that matches it by folding.
void respell(json& record, const char* field, const std::vector<std::pair<std::string, std::string>>& declared) {
    // A record without the field, or with something other than text in it, is left as it is. The
    // check with contains also matters because operator[] on a missing key would add that key with
    // a null value.
    if (!record.contains(field) || !record[field].is_string()) return;
    const std::string key = text::casefold(record[field].get<std::string>());
    // The first match in declaration order wins. With "Gold" declared, a condition on "gold" is
    // rewritten to "Gold", the key under which the page's state holds the value; without this the
    // page would look up a variable that does not exist. When two declarations fold alike,
    // references to either get the spelling of the first. A name that matches none stays as
    // written.
    for (const auto& [folded, spelling] : declared) {
        if (folded == key) {
            record[field] = spelling;
            return;
        }
    }
}

// Builds the record that goes both into the page and into story.json, so the two hold the same
// story. The respelling is done on the JSON copy; the project itself is not changed.
json story_data(const GamebookProject& project) {
    json data = to_dict(project);
    // The root is the project's folder on the author's machine, used here to find a relative
    // stylesheet. The player has no use for it, and a release that is passed on should not carry a
    // local path.
    data.erase("root");
    // Lists of folded name and declared spelling, in declaration order. A map would lose that
    // order, which respell relies on to pick the first declaration.
    std::vector<std::pair<std::string, std::string>> variables, items;
    for (const GamebookVariable& v : project.variables) variables.emplace_back(text::casefold(v.name), v.name);
    for (const GamebookItem& i : project.items) items.emplace_back(text::casefold(i.name), i.name);

    // Sorts the kinds as conditionAllowed in the page does: "has_item" names an item, the visited
    // kinds hold a passage id and "dice" an expression, so these last have no declared name to
    // respell. Any other kind, a missing one included, is a comparison of a variable there and is
    // treated as one here. A new kind must be added in both places.
    auto condition = [&](json& c) {
        const std::string kind = c.value("kind", "");
        if (kind == "has_item") respell(c, "item", items);
        else if (kind != "visited" && kind != "not_visited" && kind != "dice") respell(c, "variable", variables);
    };
    // Follows applyEffect in the page: giving and removing concern an item, whatever else is there
    // changes a variable.
    auto effect = [&](json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "give_item" || kind == "remove_item") respell(e, "item", items);
        else respell(e, "variable", variables);
    };
    // The loops take references; with copies the respelling would be lost. Conditions and effects
    // occur at two levels, on the passage and on each of its choices, and both need the same
    // treatment.
    for (json& passage : data["passages"]) {
        for (json& c : passage["conditions"]) condition(c);
        for (json& e : passage["effects"]) effect(e);
        for (json& choice : passage["choices"]) {
            for (json& c : choice["conditions"]) condition(c);
            for (json& e : choice["effects"]) effect(e);
        }
    }
    return data;
}

// ---------------------------------------------------------------- the stylesheet

bool is_web_address(const std::string& value) {
    const std::string lowered = text::lower(value);
    return lowered.starts_with("http://") || lowered.starts_with("https://");
}

// The local stylesheet to copy, or nothing for none or a web address.
// Throws ValueError when it cannot be used.
std::optional<fs::path> local_stylesheet(const GamebookProject& project) {
    // White space around the setting is dropped, so a field holding blanks alone means no
    // stylesheet. _stylesheet strips and tests the value in the same way and relies on both giving
    // the same answer.
    const std::string value = text::strip(project.reader_settings.external_stylesheet);
    if (value.empty() || is_web_address(value)) return std::nullopt;
    fs::path path(value);
    // A relative setting is taken from the project folder and not from the program's working
    // directory: "style/main.css" in a project at /books/cave means /books/cave/style/main.css.
    if (path.is_relative()) path = fs::path(project.root) / path;
    std::error_code ec;
    // symlink_status describes a link itself instead of what it points at, so a link to a CSS file
    // is not a regular file below and is refused. With the error code given nothing is thrown
    // here; a path that cannot be examined yields a status that does not count as existing and
    // ends in the "not found" message.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status) || fs::is_directory(status))
        throw ValueError("The external stylesheet was not found: " + path.string() + STYLESHEET_ADVICE);
    // The file goes into a release meant for publishing: only a CSS file of
    // the author's own, never what a link points at.
    if (!fs::is_regular_file(status) || !text::lower(path.filename().string()).ends_with(".css"))
        throw ValueError("The external stylesheet must be a CSS file: " + path.string() + STYLESHEET_ADVICE);
    return path;
}

// Throws when the folder is itself a link, so that the deletion and the writing that follow do not
// land somewhere else. A folder that does not exist yet passes, which is the normal case for a
// first release. The second argument only names the folder's role in the message.
void refuse_link(const fs::path& folder, const char* what) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        throw IoError("The " + std::string(what) + " " + folder.string() +
                      " is a symbolic link, so nothing was written there. Choose a real folder.");
}

void make_folder(const fs::path& folder) {
    std::error_code ec;
    // Makes missing parents as well, so the output folder need not exist beforehand. A directory
    // that is already there is no error.
    fs::create_directories(folder, ec);
    if (ec) throw IoError("The folder " + folder.string() + " could not be created: " + ec.message() + ".");
}

// Plain text, so nothing is escaped, unlike in the page. The row of "=" under the title is as long
// as text::length says: "Cave" gets "====". The author line is written even when the author is
// empty, while the page leaves its paragraph out.
std::string readme(const GamebookProject& project) {
    const std::vector<std::string> lines{
        project.title,
        std::string(text::length(project.title), '='),
        "",
        "By " + project.author,
        "Version " + project.version,
        "",
        "Open index.html in a modern web browser.",
        "Progress is stored locally in the reader's browser when Save or Bookmark is used.",
    };
    return text::join(lines, "\n") + "\n";
}

}  // namespace

// Makes a file name part out of a title or version: ASCII letters, digits, ".", "_" and "-" stay,
// each run of other bytes becomes one "-", and dashes at the ends are cut. "The Cave: Part 2!"
// first gives "The-Cave-Part-2-" and then "The-Cave-Part-2". The result is never empty.
std::string safe_name(std::string_view value) {
    const std::string trimmed = text::strip(value);
    std::string out;
    bool in_run = false;
    for (const char c : trimmed) {
        // Explicit ranges instead of isalnum keep the result independent of the locale and avoid
        // passing negative char values to it. The bytes of a non-ASCII letter are not kept, so
        // such a letter counts as part of a run.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (keep) {
            out += c;
            // A dash in the input is a kept character and ends the run, so it is not merged with
            // its neighbours: "a - b" becomes "a---b".
            in_run = false;
        } else if (!in_run) {
            out += '-';
            in_run = true;
        }
    }
    const std::size_t first = out.find_first_not_of('-');
    // Reached when nothing is left or dashes alone are, for example for a title written wholly in
    // a non-Latin script. Without the fallback, a name built from it would begin or end with a
    // bare dash.
    if (first == std::string::npos) return "gamebook";
    return out.substr(first, out.find_last_not_of('-') - first + 1);
}

// Gives the address for the page's stylesheet link and, for a local file, puts the copy in place:
// empty for no stylesheet, a web address as it was typed, else the bare file name. The destination
// folder must exist already. A copied name ends in ".css", so it cannot clash with index.html,
// story.json or README.txt.
std::string _stylesheet(const GamebookProject& project, const fs::path& destination) {
    const std::string value = text::strip(project.reader_settings.external_stylesheet);
    if (value.empty()) return "";
    if (is_web_address(value)) return value;
    // The optional is read without a test because the two cases in which local_stylesheet returns
    // nothing, an empty value and a web address, have just been dealt with. If one of them changes
    // there, it must change here too. The call can still throw when the file has gone since the
    // first check.
    const fs::path source = *local_stylesheet(project);
    // The folders of the source path are dropped, as the copy lies right beside index.html and the
    // link is relative to the page.
    const std::string name = source.filename().string();
    copy_file_as_it_is(source, destination / name);
    return name;
}

// Returns the path of index.html. Throws ValueError when the story or its stylesheet is refused
// and IoError for a folder that is a link or cannot be made, cleared or read. The refusals come
// first, before anything on disk is touched; a failure after the earlier folder has been deleted
// can leave a partial release.
fs::path build_html(const GamebookProject& project, const fs::path& output_directory) {
    // Findings of any other severity do not stop the release. The message quotes the first error
    // in the order in which the health check reports them.
    for (const GamebookIssue& issue : analyse_gamebook(project))
        if (issue.severity == "Error")
            throw ValueError("The gamebook has blocking Story Health errors. Fix them before release.\nFirst error: " +
                             issue.message);

    // The same title and version give the same name and so replace the earlier release, while a
    // new version gets its own folder: "The Cave" at "1.2" becomes "The-Cave-1.2". The dash in the
    // middle also means the name can be neither "." nor "..", though dots are kept in both parts.
    const std::string base = safe_name(project.title) + "-" + safe_name(project.version);
    // Without a final "/", which would make the link checks look through a link.
    fs::path output = output_directory.lexically_normal();
    // A path ending in "/" has an empty file name, and its parent is the same folder without the
    // slash: "out/" becomes "out". A root such as "/" is left alone.
    if (!output.has_filename() && output.has_parent_path() && output != output.root_path())
        output = output.parent_path();
    const fs::path folder = output / base;
    // Everything that can refuse is asked before the earlier release goes.
    local_stylesheet(project);
    refuse_link(output, "output folder");
    refuse_link(folder, "release folder");
    if (release_folder_exists(folder)) {
        std::error_code ec;
        // The whole folder goes, not just the files about to be rewritten. The zip takes in
        // whatever the folder holds, so a stylesheet from an earlier build would otherwise be
        // published again.
        fs::remove_all(folder, ec);
        if (ec)
            throw IoError("The earlier release " + folder.string() + " could not be deleted: " + ec.message() + ".");
    }
    make_folder(folder);

    // The folder has to exist by now because a local stylesheet is copied into it. The copy must
    // also come before the folder is listed for the zip.
    const std::string link = _stylesheet(project, folder);
    const json data = story_data(project);

    std::string line;
    write_one_line(data, line);
    // The JSON stands inside a script element, which ends at the first "</script" whatever the
    // JSON means by it. A passage with "</b>" is written "<\/b>"; JSON reads "\/" as "/", so the
    // player gets the original text back. "<" has no part in JSON's own syntax, so the replacement
    // falls inside strings.
    line = replace_all(std::move(line), "</", "<\\/");
    line = replace_all(std::move(line), "<!--", "<\\u0021--");

    // Escaping comes first; done after the line breaks, it would turn the inserted <br> into
    // visible text.
    std::string description = html_escape(project.description);
    // The pair is reduced before the lone "\r" is handled, so "a\r\nb" gets one <br> and not two.
    // After the next step each kind of line ending is a plain "\n".
    description = replace_all(std::move(description), "\r\n", "\n");
    description = replace_all(std::move(description), "\r", "\n");
    description = replace_all(std::move(description), "\n", "<br>");
    const std::string title = html_escape(project.title);
    const std::string author = html_escape(project.author);
    // Empty without a stylesheet, so the page then has no link element at all. The address is
    // escaped because it stands in a quoted attribute, where a quote in a file name would end it
    // early.
    const std::string tag = link.empty() ? "" : "\n<link rel=\"stylesheet\" href=\"" + html_escape(link) + "\">";

    // Each fixed piece ends where the next insertion belongs: the title goes once into the title
    // element and once into the h1, the story data into the script element that PAGE_BODY opens.
    // Moving a line here breaks the nesting of the markup.
    std::string page;
    page += PAGE_HEAD;
    page += title;
    page += PAGE_STYLE;
    // Placed after the built-in style element, so that the author's rules win over the built-in
    // ones of equal weight. Those marked !important, such as the high contrast colours, still hold
    // against ordinary rules.
    page += tag;
    page += PAGE_HEADER;
    page += title;
    page += PAGE_AFTER_HEADING;
    // An empty paragraph would be read out as a blank line.
    if (!text::strip(project.author).empty()) page += "\n<p>" + author + "</p>";
    if (!text::strip(project.description).empty()) page += "\n<p>" + description + "</p>";
    page += PAGE_BODY;
    page += line;
    page += PAGE_SCRIPT;

    const fs::path index = folder / "index.html";
    write_file_atomic(index, page);
    // Written from the unaltered data, indented for reading, as the script element's extra escapes
    // are not needed in a file of its own. The page does not read this file: changing story.json
    // alone has no effect on the game.
    write_file_atomic(folder / "story.json", dump_json(data, 2) + "\n");
    write_file_atomic(folder / "README.txt", readme(project));

    std::vector<fs::path> files;
    std::error_code ec;
    // The error-code forms do not throw; a failure to open the folder or to advance ends the loop,
    // and the test after it tells that apart from a normal end. Without that test a partly read
    // folder would give an incomplete zip.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) files.push_back(it->path());
    if (ec) throw IoError("The release folder " + folder.string() + " could not be read: " + ec.message() + ".");
    // A directory is listed in no particular order; sorting gives the zip the same member order
    // for the same files.
    std::sort(files.begin(), files.end());
    // The folder itself is the first member, marked by its final "/", and each file is stored
    // below it, so unpacking gives one folder rather than loose files.
    std::vector<zip::ZipMember> members{{base + "/", folder}};
    for (const fs::path& file : files) members.push_back({base + "/" + file.filename().string(), file});
    // The zip lies beside the folder, so it is not among the files just listed. The ending is
    // appended to the string because replace_extension would take the end of the version for an
    // extension: "Cave-1.2" would become "Cave-1.zip" instead of "Cave-1.2.zip".
    zip::write_zip(fs::path(folder.string() + ".zip"), members);
    return index;
}

}  // namespace quill::creator_ui::gamebook
