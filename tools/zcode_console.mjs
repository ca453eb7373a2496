#!/usr/bin/env node
// A console for the Z-machine engine of the emglken package (Bocfel), with the
// command line, the text and the error-stream lines the player's Z-machine
// adapter reads of its interpreter:
//   node zcode_console.mjs [OPTIONS] STORY [RESOURCES]
// Options in the interpreter's single-dash form (-q, -h100, ...) are taken and
// have no effect here: this front never pages, never echoes and says nothing
// of its own at start. RESOURCES is the Blorb file that holds the story's
// sounds when the story itself is none.
//
// Standard output is the text of the story's buffer windows in every style,
// without the echo of typed input; a paragraph that is a heading alone is
// followed by a blank line, so that it is a passage of its own, and a line
// the game leaves open when it asks for input (a question) is ended there.
//
// The error stream carries one marker line per event:
//   {"type":"prompt","mode":"line"|"char"} when the game asks for input;
//   {"type":"window","lines":[...]} when the status window's lines change;
//   {"type":"sound","op":"play",resource,volume,repeats,notify} and
//   {"type":"sound","op":"stop"} for what the game asks of its sounds;
//   {"type":"error","message":...} for a story the engine cannot play;
//   {"type":"output","bytes":N} after an update's text, N the bytes written
//   on standard output so far: the adapter, which reads the two streams
//   apart, reports what follows (the status line, the request) only once it
//   has read that much text.
//
// Standard input is lines: a typed line answers a line request; while a key
// is wanted a whole line is one key press (empty: return; a backspace or
// delete byte: delete; escape; otherwise its first character). The
// sound-finished line (a backslash, "qmsound" and a carriage return) may come
// anywhere among them and tells the engine that the last sound it asked to
// hear about has ended. A file prompt (save, restore, a transcript) writes
// its question as a passage of its own and takes the next line as the file's
// path, relative to the working folder; an empty line chooses no file. A file
// written over is replaced whole once the new one is written: the player has
// asked the user already. A file that cannot be written is answered as no
// file, so that the game says its save failed, and the reason is a passage
// of its own in brackets; so is a failure of a later write, which leaves the
// file as it was.
import path from 'node:path'

import {
    EngineLink, StandardInput, buffer_text, end_game, end_line_for_input, fail, file_answerer, file_dialog, file_question,
    follow_line_ends, path_argument, protocol_event, read_start, run_engine,
} from './glk_front.mjs'

// ------------------------------------------------------------ the command line

function parse_arguments(args) {
    const positional = []
    for (let i = 0; i < args.length; i++) {
        const arg = args[i]
        if (arg === '--') {
            positional.push(...args.slice(i + 1))
            break
        }
        if (arg.startsWith('-') && arg !== '-') continue
        positional.push(arg)
    }
    if (positional.length < 1 || positional.length > 2) fail('Usage: dfrotz [options] STORY [RESOURCES]')
    return positional.map(path_argument)
}

const [story_argument, resources] = parse_arguments(process.argv.slice(2))
// The story by the name the engine is given; its file is story_file.
const story = story_argument.name
const story_file = story_argument.file
// An unreadable story is told here; what the engine cannot play, it tells.
read_start(story_file, 1)

// The engine looks for the story's sounds beside it under these names.
const aliases = new Map()
if (story_file !== story) aliases.set(story, story_file)
if (resources && resources.name !== story) {
    const stem = story.slice(0, story.length - path.extname(story).length)
    for (const suffix of ['.blb', '.blorb']) aliases.set(stem + suffix, resources.file)
}

// ------------------------------------------------------------ the text's length

// Every byte on standard output is counted, the engine's own writes among them.
let text_bytes = 0
let text_bytes_told = 0
const write_stdout = process.stdout.write.bind(process.stdout)
process.stdout.write = (chunk, encoding, callback) => {
    text_bytes += typeof chunk === 'string'
        ? Buffer.byteLength(chunk, typeof encoding === 'string' ? encoding : 'utf8') : chunk.length
    return write_stdout(chunk, encoding, callback)
}

follow_line_ends()

function tell_text_length() {
    if (text_bytes === text_bytes_told) return
    text_bytes_told = text_bytes
    protocol_event({type: 'output', bytes: text_bytes})
}

// ------------------------------------------------------------ fatal errors

const FATAL = 'Fatal error: '
// The engine's own warnings, which the options of the player's command line
// (-Z0) ask to keep quiet.
const WARNING = 'Warning: '

// The engine's words for a story it cannot play, as a sentence for the player.
function fatal_sentence(message) {
    let match
    if (/story file too small/.test(message)) {
        if (read_start(story_file, 1).length === 0) return `The file ${story} is empty: it holds no Z-machine story.`
        return `The file ${story} is too short to be a Z-machine story.`
    }
    if (/only z-code versions 1-8 are supported/.test(message)) {
        const first = read_start(story_file, 1)[0]
        return `The file ${story} is not a Z-machine story: its first byte, ${first}, names no Z-machine version (1 to 8).`
    }
    if ((match = /reported size \((\d+)\) greater than file size \((\d+)\)/.exec(message))) {
        return `The story file ${story} is cut short: its header gives ${match[1]} bytes, but the file holds only ${match[2]}.`
    }
    if ((match = /^corrupted story: (.*)$/.exec(message))) {
        return `The story file ${story} is damaged (${match[1]}), so it cannot be played.`
    }
    return `The Z-machine engine stopped the game: ${message}`
}

// ------------------------------------------------------------ sounds

// The channels the engine has, with the loudness each was last given (1 is
// full), and the latest sound whose end the game wants to hear of.
const channels = new Map()
let awaited_sound = null
let playing_channel = null
let sound_finished_due = 0

function sound_operations(schannels) {
    for (const channel of schannels) {
        if (!channels.has(channel.id)) channels.set(channel.id, {volume: 1})
        const state = channels.get(channel.id)
        for (const op of channel.ops || []) {
            if (op.op === 'volume' && typeof op.vol === 'number') {
                state.volume = op.vol
            } else if (op.op === 'play') {
                const repeats = op.repeats === undefined ? 1 : op.repeats < 0 ? 255 : op.repeats
                const notify = op.notify || 0
                // The interpreter's loudness runs from 1 to 8.
                const volume = Math.max(0, Math.min(8, Math.round(state.volume * 8)))
                protocol_event({type: 'sound', op: 'play', resource: op.snd, volume, repeats, notify})
                awaited_sound = notify ? {snd: op.snd, notify, channel: channel.id} : null
                playing_channel = channel.id
            } else if (op.op === 'stop') {
                // The player has one sound at a time: only the channel that
                // played it last may stop it.
                if (playing_channel === channel.id) protocol_event({type: 'sound', op: 'stop'})
                if (awaited_sound && awaited_sound.channel === channel.id) awaited_sound = null
            }
        }
    }
}

// ------------------------------------------------------------ standard input

const SOUND_FINISHED = '\\qmsound\r'

class ZInput extends StandardInput {
    // The sound-finished line is taken out wherever it falls; a part of it at
    // the end waits for the rest.
    arrive(text) {
        let held = (this.held || '') + text
        let at
        while ((at = held.indexOf(SOUND_FINISHED)) >= 0) {
            sound_finished_due++
            held = held.slice(0, at) + held.slice(at + SOUND_FINISHED.length)
        }
        let keep = 0
        for (let n = Math.min(SOUND_FINISHED.length - 1, held.length); n > 0; n--) {
            if (SOUND_FINISHED.startsWith(held.slice(held.length - n))) {
                keep = n
                break
            }
        }
        this.held = held.slice(held.length - keep)
        this.pending += held.slice(0, held.length - keep)
    }
}

const input = new ZInput(() => {
    if (input.ended && input.held) {
        input.pending += input.held
        input.held = ''
    }
    serve()
})

const KEYS = {'': 'return', '\b': 'delete', '\x7f': 'delete', '\x1b': 'escape'}

function key_of(line) {
    if (line in KEYS) return KEYS[line]
    return String.fromCodePoint(line.codePointAt(0))
}

// ------------------------------------------------------------ the engine's side

const link = new EngineLink()
// A file that cannot be written is told as a passage of its own.
const tell = notice => process.stdout.write(`\n[${notice}]\n\n`)
const dialog = file_dialog(story, aliases, tell)
link.file_answer = file_answerer(dialog, tell)

function serve() {
    if (!link.accept || link.outstanding || !link.ready) return
    // A sound ends as the game plays on; the engine hears of it between
    // inputs, but never while a file prompt stands.
    while (sound_finished_due > 0 && !link.at_file_prompt()) {
        sound_finished_due--
        const sound = awaited_sound
        awaited_sound = null
        if (sound) {
            link.send({type: 'sound', snd: sound.snd, notify: sound.notify})
            return
        }
    }
    if (link.respond(input, () => {
        const line = input.take_line()
        return line === null ? null : key_of(line)
    })) return
    // Nothing more can come: the game would wait for ever.
    if (link.waiting && input.exhausted()) process.exit(0)
}

// The status window: every grid window's lines, in window order.
const grids = new Map()
let status_sent = '[]'

function update_grids(data) {
    for (const window of data.windows || []) {
        if (window.type !== 'grid') continue
        const grid = grids.get(window.id) || []
        grid.length = Math.min(grid.length, window.gridheight || 0)
        grids.set(window.id, grid)
    }
    if (data.windows) {
        const open = new Set(data.windows.map(window => window.id))
        for (const id of grids.keys()) if (!open.has(id)) grids.delete(id)
    }
    for (const item of data.content || []) {
        const grid = grids.get(item.id)
        if (!grid || !item.lines) continue
        if (item.clear) grid.fill('')
        for (const line of item.lines) {
            grid[line.line] = buffer_text({text: [{append: true, content: line.content || []}]})
        }
    }
    const lines = [...grids.keys()].sort((a, b) => a - b).flatMap(id => Array.from(grids.get(id), l => l ?? ''))
    const text = JSON.stringify(lines)
    if (text !== status_sent) {
        status_sent = text
        protocol_event({type: 'window', lines})
    }
}

const HEADINGS = new Set(['header', 'subheader'])

// After a restore the engine plays the saved game's screen back between these
// two lines: the player has heard it all before.
const PLAYBACK_START = '[Starting history playback]'
const PLAYBACK_END = '[End of history playback]'
let in_playback = false
// The window whose text was written last.
let last_text_window = null

// Writes the text of the buffer windows; gives the engine's fatal error, when
// the update that ends the game holds one, in place of writing it.
function write_text(data) {
    let fatal = null
    for (const item of data.content || []) {
        if (!item.text) continue
        let out = ''
        for (const paragraph of item.text) {
            const runs = (paragraph.content || []).filter(run => run && typeof run.text === 'string' && run.text !== '')
            const whole = runs.map(run => run.text).join('')
            const alert = runs.length > 0 && runs.every(run => run.style === 'alert')
            if (alert && data.disable && whole.startsWith(FATAL)) {
                fatal = whole.slice(FATAL.length).trim()
                continue
            }
            if (alert && whole.startsWith(WARNING)) continue
            if (whole === PLAYBACK_START) in_playback = true
            if (in_playback) {
                if (whole === PLAYBACK_END) in_playback = false
                continue
            }
            // Text of another window (the engine's error window) never runs
            // on from the last window's line.
            const continues = paragraph.append && item.id === last_text_window
            out += buffer_text({text: [continues ? paragraph : {...paragraph, append: false}]})
            last_text_window = item.id
            // A heading alone in its paragraph is a passage of its own.
            if (runs.length > 0 && runs.every(run => HEADINGS.has(run.style))) out += '\n'
        }
        process.stdout.write(out)
    }
    return fatal
}

const glkote = {
    init(options) {
        // "sounds" is the word with which this engine's Glk offers sound
        // channels to the game.
        link.init(options.accept, ['timer', 'sounds'])
    },
    update(data) {
        if (data.type === 'error') fail(`The Z-machine engine failed: ${data.message}`, 1)
        if (!link.received(data)) return
        // The status line after the text it came with, as the player says it.
        const fatal = write_text(data)
        if (!data.disable) end_line_for_input(data)
        tell_text_length()
        if (data.windows || data.content) update_grids(data)
        if (data.schannels) sound_operations(data.schannels)
        if (data.disable) {
            if (fatal !== null) protocol_event({type: 'error', message: fatal_sentence(fatal)})
            end_game(fatal !== null ? 1 : null)
            return
        }
        if (data.specialinput && data.specialinput.type === 'fileref_prompt') {
            process.stdout.write(`\n${file_question(data.specialinput)}\n\n`)
        }
        tell_text_length()
        link.wait_for(data, input.pending.includes('\n'))
        // The engine goes on once this returns; input already here is served
        // on the next turn of the event loop.
        setImmediate(serve)
    },
}

await run_engine('bocfel.js', story, glkote, dialog, 'The Z-machine engine failed')
