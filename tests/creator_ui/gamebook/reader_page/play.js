// Plays an exported gamebook page in headless Chromium by keyboard alone and
// checks what a reader hears and sees. Usage: node play.js --cave|--authored
// INDEX.HTML [SHOTS]: --cave plays the cave fixture's page, --authored the
// lantern book the editor test writes (SHOTS: a folder for the screenshots,
// else the page's own folder). Exits 0 when every check holds, 1 with the
// failed checks listed otherwise.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");

const mode = process.argv[2];
if (!["--cave", "--authored"].includes(mode) || !process.argv[3]) {
  console.log("Usage: node play.js --cave|--authored INDEX.HTML [SCREENSHOT FOLDER]");
  process.exit(2);
}
const indexPath = path.resolve(process.argv[3]);
const shotFolder = path.resolve(process.argv[4] || path.dirname(indexPath));
const DATA_START = '<script id="story-data" type="application/json">\n';
const failures = [];
let checks = 0;
let v;
// The page's questions, and how the next one is answered.
const asked = [];
let answerYes = true;

function equal(actual, expected, what) {
  checks += 1;
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    failures.push(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
}

function findChromium() {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    if (!dir) continue;
    const candidate = path.join(dir, "chromium");
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* not here */ }
  }
  return "/usr/bin/chromium";
}

// A copy of the exported page with its story data changed.
function variant(name, change) {
  const page = fs.readFileSync(indexPath, "utf8");
  const start = page.indexOf(DATA_START) + DATA_START.length;
  const end = page.indexOf("\n", start);
  const data = JSON.parse(page.slice(start, end));
  change(data);
  const line = JSON.stringify(data).split("</").join("<\\/").split("<!--").join("<\\u0021--");
  const file = path.join(path.dirname(indexPath), name);
  fs.writeFileSync(file, page.slice(0, start) + line + page.slice(end));
  return "file://" + file;
}

async function settle(page) {
  await page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))));
}

// The status region as the accessibility tree gives it, and its border.
async function statusSeen(page) {
  return { tree: await page.locator("#status").ariaSnapshot(),
           border: await page.evaluate(() => getComputedStyle(document.getElementById("status")).borderTopWidth) };
}

async function view(page) {
  return page.evaluate(() => {
    const shown = (node) => Array.from(node.childNodes)
      .map((n) => (n.nodeName === "BR" ? "\n" : n.nodeType === 3 ? n.data : `<${n.nodeName}>`)).join("");
    const byId = (id) => document.getElementById(id);
    return {
      title: byId("passage-title").textContent,
      text: shown(byId("passage-text")),
      choices: Array.from(byId("choices").querySelectorAll("button")).map((b) => b.textContent),
      ending: Array.from(byId("choices").querySelectorAll("p[role=alert]")).map((p) => p.textContent),
      status: byId("status").textContent,
      stats: byId("stats").hidden ? null : byId("stats").textContent,
      inventory: byId("inventory").hidden ? null : byId("inventory").textContent,
      focus: document.activeElement ? document.activeElement.id : "",
    };
  });
}

// Moves the focus by Tab (then Shift+Tab) to the button with this label and presses Enter.
async function press(page, label) {
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e && e.tagName === "BUTTON" ? e.textContent : null;
  });
  for (const key of ["Tab", "Shift+Tab"]) {
    for (let i = 0; i < 40; i++) {
      if ((await focused()) === label) {
        await page.keyboard.press("Enter");
        await settle(page);
        return;
      }
      await page.keyboard.press(key);
    }
  }
  throw new Error(`no button "${label}" could be reached by keyboard`);
}

// The page as a first visit finds it: nothing stored.
async function openAfresh(page) {
  await page.goto("file://" + indexPath);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await settle(page);
}

async function expectPassage(page, title, what) {
  const v = await view(page);
  equal(v.title, title, `${what}: passage`);
  equal(v.focus, "story", `${what}: focus on the story`);
  return v;
}

async function mainPlay(page, context) {
  await openAfresh(page);
  v = await expectPassage(page, "Cave mouth", "start");
  equal(v.text, "You stand at the cave mouth.\nA draught blows.\nWater drips.\nA sign reads </script> and <!--<script> here.",
        "start text, one break per line break, markup as text");
  equal(v.choices, ["Roll to climb", "Count the gold", "Try the door of five", "Open the gate with the key",
                    "Pick up the coin", "Look behind the curtain", "Follow a draught", "Try the vault",
                    "Slide down the chute", "Walk to the camp", "Go back"], "start choices");
  equal(v.stats, "Gold: 0 / 100 | Mood: calm", "start statistics");
  equal(v.inventory, "Inventory: Key", "start inventory");
  equal(await page.evaluate(() => [document.querySelector("h1").textContent,
                                   document.getElementById("global-header").innerText,
                                   document.getElementById("global-footer").innerText]),
        ["Cave", "Cave header", "Cave footer\nline two"], "heading, header and footer");
  await page.screenshot({ path: path.join(shotFolder, "reader-plain.png"), fullPage: true });

  // Dice: the same result twice in a row is heard twice.
  await page.evaluate(() => { window.__heard.length = 0; });
  await press(page, "Roll to climb");
  await expectPassage(page, "Ledge", "after a successful roll");
  await press(page, "Jump down");
  await press(page, "Roll to climb");
  v = await expectPassage(page, "Ledge", "after a second roll");
  equal(v.text, "You climb onto a ledge — café au lait ☕.", "non-ASCII text");
  const heard = await page.evaluate(() => window.__heard.slice());
  equal(heard.filter((x) => x), ["Dice roll 1d6: 5. Success.", "Dice roll 1d6: 5. Success."], "dice rolls heard");
  equal(heard[heard.lastIndexOf("Dice roll 1d6: 5. Success.") - 1], "", "the status is emptied before it is set again");
  await press(page, "Jump down");

  // Loose equals (5 and "5") and names in their declared spelling.
  await press(page, "Try the door of five");
  await expectPassage(page, "Door", "a door for a number equal to its text");
  await press(page, "Back out");
  await press(page, "Open the gate with the key");
  v = await expectPassage(page, "Gate", "the gate");
  equal(v.ending, ["You have won."], "a winning ending");
  equal(v.choices, [], "an ending offers no choices");
  // Restart asks first; No leaves the reader where they were.
  answerYes = false;
  await press(page, "Restart");
  answerYes = true;
  equal((await view(page)).title, "Gate", "restart refused");
  await press(page, "Restart");
  await expectPassage(page, "Cave mouth", "restart");
  equal(asked.splice(0), ["Restart the story from the beginning?", "Restart the story from the beginning?"],
        "Restart asks each time");

  // Entry conditions unmet.
  await press(page, "Try the vault");
  v = await view(page);
  equal([v.title, v.text, v.choices, v.status],
        ["Vault", "This passage is not currently available.", [], "Passage conditions were not met."], "a closed vault");
  await press(page, "Undo");
  await expectPassage(page, "Cave mouth", "undo from the closed vault");

  // Once-only and replacement choices.
  await press(page, "Pick up the coin");
  v = await expectPassage(page, "Cave mouth", "after picking up the coin");
  equal(v.inventory, "Inventory: Key, Coin", "the coin is held");
  equal(v.choices.includes("Pick up the coin"), false, "a used once-only choice is gone");
  await press(page, "Try the vault");
  v = await expectPassage(page, "Vault", "the open vault");
  equal(v.text, "The vault is open.", "vault text");
  await press(page, "Leave the vault");
  await press(page, "Look behind the curtain");
  await expectPassage(page, "Ledge", "behind the curtain");
  await press(page, "Jump down");
  v = await view(page);
  equal(v.choices.includes("Peek behind the curtain again"), true, "the replacement text is offered");
  await press(page, "Peek behind the curtain again");
  await expectPassage(page, "Door", "the replacement target");
  await press(page, "Back out");

  // Weighted picks and clamped statistics.
  await press(page, "Follow a draught");
  v = await expectPassage(page, "Treasury", "a weighted pick");
  equal(v.stats, "Gold: 10 / 100 | Mood: calm", "gold after the treasury");
  await press(page, "Hoard a hundred and fifty");
  equal((await view(page)).stats, "Gold: 100 / 100 | Mood: calm", "set above the maximum");
  await press(page, "Count the gold");
  equal((await view(page)).stats, "Gold: 100 / 100 | Mood: calm", "increase above the maximum");
  for (let i = 0; i < 2; i++) {
    await press(page, "Spend fifty");
    await press(page, "Count the gold");
  }
  await press(page, "Spend fifty");
  equal((await view(page)).stats, "Gold: 0 / 100 | Mood: calm", "decrease below the minimum");

  // Save, reload, Load: the passage and statistics come back as saved.
  await press(page, "Count the gold");
  await press(page, "Save");
  equal((await view(page)).status, "Game saved.", "save");
  await page.reload();
  await settle(page);
  equal((await view(page)).stats, "Gold: 0 / 100 | Mood: calm", "a reload starts afresh");
  await press(page, "Load");
  v = await expectPassage(page, "Treasury", "load");
  equal(v.status, "Game loaded.", "a successful load is said");
  equal(v.stats, "Gold: 10 / 100 | Mood: calm", "a loaded +10 passage is not counted again");
  await press(page, "Bookmark");
  equal((await view(page)).status, "Bookmark saved.", "bookmark");
  await press(page, "Leave the treasury");
  await press(page, "Return to bookmark");
  v = await expectPassage(page, "Treasury", "return to bookmark");
  equal(v.status, "Returned to bookmark.", "a successful return to the bookmark is said");
  equal(v.stats, "Gold: 10 / 100 | Mood: calm", "the bookmark's gold");
  await press(page, "Leave the treasury");
  await press(page, "Undo");
  v = await expectPassage(page, "Treasury", "undo onto the treasury");
  equal(v.stats, "Gold: 10 / 100 | Mood: calm", "undo does not count the treasury again");

  // Checkpoint.
  await press(page, "Return to checkpoint");
  equal((await view(page)).status, "No checkpoint has been reached.", "no checkpoint yet");
  await press(page, "Leave the treasury");
  await press(page, "Walk to the camp");
  await press(page, "Go on to the treasury");
  equal((await view(page)).stats, "Gold: 20 / 100 | Mood: calm", "gold past the camp");
  for (let i = 1; i <= 2; i++) {
    await press(page, "Return to checkpoint");
    v = await expectPassage(page, "Camp", `return to checkpoint ${i}`);
    equal(v.status, "Returned to checkpoint.", `a return to the checkpoint is said ${i}`);
    equal(v.stats, "Gold: 10 / 100 | Mood: calm", `the checkpoint's gold ${i}`);
  }
  await press(page, "Go on to the treasury");
  equal((await view(page)).stats, "Gold: 20 / 100 | Mood: calm", "entering the treasury again counts");

  // Return to the previous passage.
  await press(page, "Leave the treasury");
  await press(page, "Go back");
  await expectPassage(page, "Treasury", "go back");

  // Twenty-one automatic passages.
  await press(page, "Leave the treasury");
  await press(page, "Slide down the chute");
  await page.waitForFunction(() => document.getElementById("passage-title").textContent === "Chute 21");
  await settle(page);
  v = await expectPassage(page, "Chute 21", "the automatic chain");
  equal([v.status, v.choices], ["Automatic passage loop stopped after 20 redirects.", []], "the loop stops");

  // Fifty-one moves keep fifty undo steps.
  await press(page, "Restart");
  for (let i = 0; i < 51; i++) await press(page, i % 2 === 0 ? "Try the door of five" : "Back out");
  equal((await view(page)).title, "Door", "after 51 moves");
  for (let i = 0; i < 50; i++) {
    await press(page, "Undo");
    equal((await view(page)).title, i % 2 === 0 ? "Cave mouth" : "Door", `undo ${i + 1}`);
  }
  await press(page, "Undo");
  equal((await view(page)).status, "Nothing to undo.", "the oldest step was dropped");

  // Reading settings.
  for (let i = 0; i < 9; i++) await press(page, "Larger text");
  equal((await view(page)).status, "Text size 180 percent. Line spacing 1.55.", "nine larger texts");
  equal(await page.evaluate(() => getComputedStyle(document.body).fontSize), "28.8px", "the body's text size");
  await press(page, "Reset reading settings");
  await press(page, "Toggle high contrast");
  equal(await page.evaluate(() => [document.body.className, getComputedStyle(document.body).backgroundColor,
                                   document.getElementById("contrast").getAttribute("aria-pressed")]),
        ["high-contrast", "rgb(0, 0, 0)", "true"], "high contrast");
  equal((await view(page)).status, "High contrast on.", "high contrast switched on is said");
  await page.screenshot({ path: path.join(shotFolder, "reader-contrast.png"), fullPage: true });
  await press(page, "Toggle high contrast");
  equal([await page.evaluate(() => [document.body.className, document.getElementById("contrast").getAttribute("aria-pressed")]),
         (await view(page)).status], [["", "false"], "High contrast off."], "high contrast switched off is said");

  // What a screen reader is given.
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const buttons = nodes.filter((n) => !n.ignored && n.role && n.role.value === "button");
  equal(buttons.length > 10, true, "buttons in the accessibility tree");
  equal(buttons.filter((n) => !(n.name && n.name.value && n.name.value.trim())).length, 0, "every button is named");
  const status = nodes.find((n) => n.role && n.role.value === "status");
  equal(status && (status.properties || []).some((p) => p.name === "live" && p.value.value === "polite"), true,
        "a polite status region");
  const snapshot = await page.locator("body").ariaSnapshot();
  if (process.env.QUILL_READER_SHOTS) fs.writeFileSync(path.join(shotFolder, "aria.txt"), snapshot);
  for (const name of ["navigation \"Game controls\"", "group \"Reading settings\"", "group \"Player statistics\"",
                      "group \"Inventory\"", "status", "main"])
    equal(snapshot.includes(name), true, `${name} in the snapshot`);
}

async function storageFailures(page) {
  await openAfresh(page);
  await page.evaluate((key) => localStorage.setItem(key, "{not json"), "quill-gamebook:Cave:1.0");
  await press(page, "Load");
  equal((await view(page)).status, "The saved game could not be read.", "an unreadable save");
  await page.evaluate((key) => localStorage.setItem(key, JSON.stringify({ passage: "nowhere" })),
                      "quill-gamebook:Cave:1.0:bookmark");
  await press(page, "Return to bookmark");
  v = await view(page);
  equal([v.title, v.status], ["Cave mouth", "The bookmark could not be read."], "a stale bookmark");
  await page.evaluate(() => { Storage.prototype.setItem = () => { throw new Error("full"); }; });
  await press(page, "Save");
  equal((await view(page)).status, "The game could not be saved in this browser.", "a refused save");
  await press(page, "Bookmark");
  equal((await view(page)).status, "The bookmark could not be saved in this browser.", "a refused bookmark");
  await page.reload();
  await press(page, "Load");
  equal((await view(page)).status, "The saved game could not be read.", "still unreadable");
  await page.evaluate(() => localStorage.clear());
  await press(page, "Load");
  equal((await view(page)).status, "No saved game was found.", "no save");
  await press(page, "Return to bookmark");
  equal((await view(page)).status, "No bookmark was found.", "no bookmark");
  // What was said belongs to the action that said it.
  await press(page, "Try the door of five");
  v = await view(page);
  equal([v.title, v.status], ["Door", ""], "the next choice empties the status");
  equal(await statusSeen(page), { tree: "- status", border: "0px" }, "an empty status region shows nothing");
}

async function variants(page) {
  await page.goto(variant("variant-flags.html", (data) => {
    for (const key of ["allow_save", "allow_load", "allow_restart", "allow_undo", "show_inventory", "show_stats",
                       "accessibility_controls"]) data.reader_settings[key] = false;
  }));
  await settle(page);
  equal(await page.evaluate(() => [Array.from(document.querySelectorAll("#toolbar button")).map((b) => b.id),
                                   document.querySelectorAll("#accessibility button").length,
                                   document.getElementById("stats").hidden, document.getElementById("inventory").hidden]),
        [["bookmark", "bookmark-load", "checkpoint"], 0, true, true], "every flag off");

  // Dice texts the creator's check accepts roll here too; too many dice roll 0.
  for (const [dice, heard] of [["\u2028 1D6 + 0\u0085", ": 5. Success."], ["10001d6", "10001d6: 0. Failure."],
                               ["2d6 - 1", "2d6 - 1: 9. Success."]]) {
    await page.goto(variant("variant-dice.html", (data) => {
      data.passages[0].choices.find((c) => c.id === "roll").conditions[0].dice = dice;
    }));
    await settle(page);
    await press(page, "Roll to climb");
    equal((await view(page)).status.endsWith(heard), true, `the dice ${JSON.stringify(dice)}`);
  }

  await page.goto(variant("variant-weights.html", (data) => {
    for (const o of data.passages[0].choices.find((c) => c.id === "weigh").random_outcomes) o.weight = 0;
  }));
  await settle(page);
  await press(page, "Follow a draught");
  v = await view(page);
  equal([v.title, v.status], ["Cave mouth", "That choice points to a missing passage."], "all weights 0");
}

// The lantern book, as the editor test wrote it.
async function authoredPlay(page) {
  await openAfresh(page);
  v = await expectPassage(page, "Beginning", "start");
  equal(v.choices, ["Take the lantern", "Ring the bell", "Roll to climb", "Enter the crypt", "Slide down", "Pray"],
        "start choices");
  equal([v.inventory, v.stats], ["Inventory: empty", "courage: 1 / 10"], "start inventory and statistics");
  equal(await page.evaluate(() => getComputedStyle(document.getElementById("passage-title")).letterSpacing), "4px",
        "the author's stylesheet is applied");
  equal(await page.locator("header").ariaSnapshot(), '- banner:\n  - heading "Lantern" [level=1]',
        "no empty author or description paragraph");
  equal(await statusSeen(page), { tree: "- status", border: "0px" }, "nothing to say at the start");
  await page.screenshot({ path: path.join(shotFolder, "reader-authored.png"), fullPage: true });

  // An entry condition unmet, then Undo.
  await press(page, "Enter the crypt");
  v = await view(page);
  equal([v.title, v.text, v.choices, v.status],
        ["Crypt", "This passage is not currently available.", [], "Passage conditions were not met."],
        "the crypt without the lantern");
  await press(page, "Undo");
  v = await expectPassage(page, "Beginning", "undo out of the crypt");
  equal(v.status, "", "undo leaves the last message behind");

  // Undo takes a choice back whole: the effects it had and its once-only record.
  await press(page, "Take the lantern");
  v = await expectPassage(page, "Beginning", "the lantern taken, to be undone");
  equal([v.inventory, v.stats, v.choices.includes("Take the lantern")], ["Inventory: lantern", "courage: 2 / 10", false],
        "the once-only choice's effects");
  await press(page, "Undo");
  v = await expectPassage(page, "Beginning", "undo of the lantern");
  equal([v.inventory, v.stats, v.choices.includes("Take the lantern")], ["Inventory: empty", "courage: 1 / 10", true],
        "undo returns the inventory, the variable and the once-only choice to their state before it");
  // A repeatable choice undone and taken again counts once each time.
  for (let i = 1; i <= 3; i++) {
    await press(page, "Pray");
    v = await expectPassage(page, "Hall", `prayer ${i}`);
    equal(v.stats, "courage: 3 / 10", `the prayer's courage ${i}`);
    await press(page, "Undo");
    v = await expectPassage(page, "Beginning", `prayer ${i} undone`);
    equal(v.stats, "courage: 1 / 10", `the courage before prayer ${i}`);
  }

  // A game saved by the page before this one, whose undo step was taken
  // after the choice's effects, loads and undoes to the step as stored.
  const ids = await page.evaluate(() => {
    const data = JSON.parse(document.getElementById("story-data").textContent);
    const byTitle = {};
    data.passages.forEach((p) => { byTitle[p.title] = p.id; });
    const take = data.passages.find((p) => p.title === "Beginning").choices.find((c) => c.text === "Take the lantern");
    return { beginning: byTitle.Beginning, hall: byTitle.Hall, take: take.id };
  });
  const step = { passage: ids.beginning, vars: { courage: 3 }, inventory: ["lantern"], visited: [ids.beginning],
                 usedChoices: [ids.take], trail: [ids.beginning], checkpoint: null };
  const older = { passage: ids.hall, vars: { courage: 3 }, inventory: ["lantern"], visited: [ids.beginning, ids.hall],
                  usedChoices: [ids.take], trail: [ids.beginning, ids.hall], history: [step], checkpoint: null };
  await page.evaluate((record) => localStorage.setItem("quill-gamebook:Lantern:1.0", JSON.stringify(record)), older);
  await press(page, "Load");
  v = await expectPassage(page, "Hall", "an older save loaded");
  equal([v.status, v.inventory, v.stats], ["Game loaded.", "Inventory: lantern", "courage: 3 / 10"], "the older save's state");
  await press(page, "Undo");
  v = await expectPassage(page, "Beginning", "the older save's undo step");
  equal([v.inventory, v.stats, v.choices.includes("Take the lantern")], ["Inventory: lantern", "courage: 3 / 10", false],
        "the older step as stored");
  await press(page, "Restart");
  equal(asked.splice(0), ["Restart the story from the beginning?"], "restart after the older save");
  v = await expectPassage(page, "Beginning", "restart after the older save");
  equal([v.inventory, v.stats], ["Inventory: empty", "courage: 1 / 10"], "a fresh start");

  // A once-only choice with an effect.
  await press(page, "Take the lantern");
  v = await expectPassage(page, "Beginning", "the lantern taken");
  equal([v.inventory, v.choices.includes("Take the lantern")], ["Inventory: lantern", false], "a used once-only choice");
  await press(page, "Enter the crypt");
  v = await expectPassage(page, "Crypt", "the crypt with the lantern");
  equal(v.text, "Bones.", "the crypt's own text");
  await press(page, "Back to the start");

  // Dice.
  await press(page, "Roll to climb");
  v = await expectPassage(page, "Hall", "a roll of 5 against 4");
  equal(v.status, "Dice roll 1d6: 5. Success.", "the roll is said");
  await press(page, "Back to the start");
  equal((await view(page)).status, "", "the roll's message goes with the next choice");

  // A replacement choice.
  await press(page, "Ring the bell");
  await expectPassage(page, "Hall", "the bell rung");
  await press(page, "Back to the start");
  v = await view(page);
  equal([v.choices.includes("Ring the bell"), v.choices.includes("Ring the bell again")], [false, true],
        "the replacement text is offered");
  await press(page, "Ring the bell again");
  await expectPassage(page, "Belfry", "the replacement destination");
  await press(page, "Back to the start");

  // An automatic passage, and Undo past it.
  await press(page, "Slide down");
  await page.waitForFunction(() => document.getElementById("passage-title").textContent === "Hall");
  await settle(page);
  await expectPassage(page, "Hall", "the automatic passage moved on");
  await press(page, "Undo");
  await expectPassage(page, "Beginning", "undo comes back before the automatic passage");
}

(async () => {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "reader-page-"));
  let context;
  try {
    context = await chromium.launchPersistentContext(userData, {
      executablePath: findChromium(),
      headless: true,
      args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync"],
      timeout: 60000,
    });
    await context.addInitScript(() => {
      // Seeded: every die shows 5 of 6, every weighted pick lands at 70 percent.
      Math.random = () => 0.7;
      window.__heard = [];
      document.addEventListener("DOMContentLoaded", () => {
        const status = document.getElementById("status");
        if (!status) return;
        new MutationObserver(() => window.__heard.push(status.textContent))
          .observe(status, { childList: true, characterData: true, subtree: true });
      });
    });
    const page = context.pages()[0] || (await context.newPage());
    page.on("dialog", (dialog) => {
      asked.push(dialog.message());
      return answerYes ? dialog.accept() : dialog.dismiss();
    });
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    if (mode === "--cave") {
      await mainPlay(page, context);
      await storageFailures(page);
      await variants(page);
    } else {
      await authoredPlay(page);
    }
    equal(errors, [], "script errors on the page");
  } catch (e) {
    failures.push(`the play stopped: ${e && e.stack ? e.stack : e}`);
  } finally {
    if (context) await context.close();
    fs.rmSync(userData, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`${failures.length} of ${checks} checks failed:\n` + failures.join("\n"));
    process.exit(1);
  }
  console.log(`All ${checks} checks passed.`);
})();
