#!/usr/bin/env node
// A plain console for the TADS 2 and TADS 3 engine of the emglken package:
//   node tads_console.mjs [-plain] [-cs CHARSET] STORY
// The engine speaks the Glk window protocol; this front turns its updates
// into plain text on standard output and standard input into its events:
//   - the text of the story's buffer windows is written as it comes, without
//     the engine's echo of the typed line (style "input") and without the
//     status line; a line the game leaves open when it asks for input (a
//     question) is ended there;
//   - a line of input answers a line request; input that arrives before the
//     game asks for it waits for the request;
//   - a single-key request takes one key press: a printable character and
//     the rest of its line (a line that arrives while a key is wanted is that
//     one key press, and nothing of it is left over for the next request); a
//     bare line feed is the return key, and the control characters DEL, BS,
//     ESC and TAB are the keys of those names;
//   - each request is told on the error stream as a marker line,
//     {"type":"prompt","mode":"char"} or {"type":"prompt","mode":"line"},
//     so that the player knows whether to send a key or a line;
//   - a file prompt (save, restore and the like) takes the next line as the
//     file's path, relative to the working folder; an empty line chooses none.
//     Unless that line has come already (the player's own save or restore),
//     its question is written as a passage of its own. A file that cannot be
//     written is answered as none, and the reason is a passage of its own in
//     brackets; so is a failure of a later write, which leaves the file as it
//     was;
//   - when the game ends, the process ends with the game's exit code, without
//     waiting for a key; a VM error that stops the engine ends it with 1.
// A story is checked before the engine starts: a file that is no TADS game,
// or whose structure is cut short, is refused with a sentence and exit code 1.
// Everything is UTF-8; "-cs" accepts only that.
import fs from 'node:fs'
import path from 'node:path'

import {
    EngineLink, StandardInput, buffer_text, end_game, end_line_for_input, fail, file_answerer, file_dialog, file_question,
    follow_line_ends, path_argument, read_start, run_engine,
} from './glk_front.mjs'

// ------------------------------------------------------------ the command line

function parse_arguments(args) {
    let story = null
    for (let i = 0; i < args.length; i++) {
        const arg = args[i]
        if (arg === '-plain') continue
        if (arg === '-cs') {
            const charset = args[++i]
            if (charset === undefined) fail('The option -cs needs a character set.')
            if (!/^utf-?8$/i.test(charset)) fail(`Only the UTF-8 character set is supported, not ${charset}.`)
            continue
        }
        if (arg === '--') {
            if (i + 2 !== args.length || story !== null) fail('Give exactly one story file.')
            story = args[i + 1]
            break
        }
        if (arg.startsWith('-') && arg !== '-') fail(`Unknown option ${arg}.`)
        if (story !== null) fail('Give exactly one story file.')
        story = arg
    }
    if (story === null) fail('Usage: tads_console [-plain] [-cs UTF-8] STORY')
    return path_argument(story)
}

// ------------------------------------------------------------ the story's structure

// The engine tells a file it cannot play as game text and ends as if all
// went well, and a story cut short can keep it busy for ever: the structure
// of both kinds of story is checked here first.
const TADS3_MARK = Buffer.from('T3-image\r\n\x1a', 'latin1')
const TADS2_MARK = Buffer.from('TADS2 bin\n\r\x1a', 'latin1')

// A TADS 3 image: the mark, a header of 69 bytes in all, then a chain of
// blocks (a four-letter type, its length and flags, the data) that ends with
// the block of type "EOF ".
const TADS3_HEADER = 69
const BLOCK_HEADER = 10

function tads3_problem(data) {
    if (data.length < TADS3_HEADER) return 'is cut short (it ends inside its header)'
    for (let at = TADS3_HEADER; ;) {
        if (at + BLOCK_HEADER > data.length) return 'is cut short (its end block is missing)'
        const type = data.toString('latin1', at, at + 4)
        if (!/^[A-Za-z0-9 ]{4}$/.test(type)) return `is damaged (the block at byte ${at} has no valid type)`
        const end = at + BLOCK_HEADER + data.readUInt32LE(at + 4)
        if (end > data.length) return `is cut short (it ends inside its "${type.trim()}" block)`
        if (type === 'EOF ') return null
        at = end
    }
}

// A TADS 2 game: the mark, a header of 48 bytes in all, then a chain of
// sections (the length of a name, the name, the position of the next
// section) that ends with the section "$EOF".
const TADS2_HEADER = 48

function tads2_problem(data) {
    if (data.length < TADS2_HEADER) return 'is cut short (it ends inside its header)'
    for (let at = TADS2_HEADER; ;) {
        if (at >= data.length) return 'is cut short (its end section is missing)'
        const length = data[at]
        if (at + 1 + length + 4 > data.length) return 'is cut short (its end section is missing)'
        const name = data.toString('latin1', at + 1, at + 1 + length)
        if (!/^[\x21-\x7e]+$/.test(name)) return `is damaged (the section at byte ${at} has no valid name)`
        if (name === '$EOF') return null
        const next = data.readUInt32LE(at + 1 + length)
        if (next > data.length) return `is cut short (it ends inside its "${name}" section)`
        if (next <= at) return `is damaged (its "${name}" section points backwards)`
        at = next
    }
}

function check_story(file) {
    const start = read_start(file, 16)
    const kind = start.subarray(0, TADS3_MARK.length).equals(TADS3_MARK) ? 3
        : start.subarray(0, TADS2_MARK.length).equals(TADS2_MARK) ? 2 : 0
    if (kind === 0) {
        fail(`The file ${file} is not a TADS game: it starts with neither a TADS 3 nor a TADS 2 story's mark.`, 1)
    }
    let data
    try {
        data = fs.readFileSync(file)
    } catch (error) {
        fail(`The story file ${file} could not be read: ${error.message}`, 1)
    }
    const problem = kind === 3 ? tads3_problem(data) : tads2_problem(data)
    if (problem) fail(`The TADS ${kind} game ${file} ${problem}, so it cannot be played.`, 1)
}

// The story by the name the engine is given; its file may be bytes that are no text.
const {name: story, file: story_file} = parse_arguments(process.argv.slice(2))
const aliases = new Map(story_file !== story ? [[story, story_file]] : [])
check_story(story_file)

// ------------------------------------------------------------ standard input

// A key press takes the rest of its line; when the line has not all come
// yet, what is still to come of it is dropped on arrival.
let dropping_line = false

class TadsInput extends StandardInput {
    arrive(text) {
        if (dropping_line) {
            const end = text.indexOf('\n')
            if (end < 0) return
            text = text.slice(end + 1)
            dropping_line = false
        }
        this.pending += text
    }

    take_key() {
        if (this.pending === '') return null
        const key = String.fromCodePoint(this.pending.codePointAt(0))
        this.pending = this.pending.slice(key.length)
        if (key === '\r' && this.pending.startsWith('\n')) this.pending = this.pending.slice(1)
        const named = CONTROL_KEYS[key]
        if (named) return named
        const end = this.pending.indexOf('\n')
        if (end >= 0) {
            this.pending = this.pending.slice(end + 1)
        } else {
            this.pending = ''
            dropping_line = !this.ended
        }
        return key
    }
}

const CONTROL_KEYS = {'\n': 'return', '\r': 'return', '\x7f': 'delete', '\b': 'delete', '\x1b': 'escape', '\t': 'tab'}

const input = new TadsInput(() => serve())
follow_line_ends()

// ------------------------------------------------------------ the engine's side

const link = new EngineLink()
const tell = notice => process.stdout.write(`\n[${notice}]\n\n`)
const dialog = file_dialog(story, aliases, tell)
link.file_answer = file_answerer(dialog, tell)

function serve() {
    if (!link.accept) return
    link.respond(input, () => input.take_key())
    // Nothing more can come: the game would wait for ever.
    if (link.waiting && input.exhausted()) process.exit(0)
}

// The engine's words when it cannot go on with the story.
const VM_ERROR = /^\s*VM Error:/

const glkote = {
    init(options) {
        link.init(options.accept, ['timer'])
    },
    update(data) {
        if (data.type === 'error') fail(`The TADS engine failed: ${data.message}`, 1)
        if (!link.received(data)) return
        let vm_error = null
        for (const item of data.content || []) {
            if (!item.text) continue
            const text = buffer_text(item)
            if (data.disable && VM_ERROR.test(text)) vm_error = text.trim()
            else process.stdout.write(text)
        }
        if (data.disable) {
            if (vm_error) process.stderr.write(`The TADS engine stopped the game: ${vm_error}\n`)
            end_game(vm_error ? 1 : null)
            return
        }
        end_line_for_input(data)
        const answered = input.pending.includes('\n')
        if (data.specialinput && data.specialinput.type === 'fileref_prompt' && !answered) {
            process.stdout.write(`\n${file_question(data.specialinput)}\n\n`)
        }
        link.wait_for(data, answered)
        // The engine goes on once this returns; input already here is served
        // on the next turn of the event loop.
        setImmediate(serve)
    },
}

await run_engine('tads.js', story, glkote, dialog, 'The TADS engine failed')
