#!/usr/bin/env node
// A plain console for the TADS 2 and TADS 3 engine of the emglken package:
//   node tads_console.mjs [-plain] [-cs CHARSET] STORY
// The engine speaks the Glk window protocol; this front turns its updates
// into plain text on standard output and standard input into its events:
//   - the text of the story's buffer windows is written as it comes, without
//     the engine's echo of the typed line (style "input") and without the
//     status line;
//   - a line of input answers a line request; input that arrives before the
//     game asks for it waits for the request;
//   - a single-key request takes one character, and the line feed that follows
//     a printable key is part of that key press, so nothing is left over for
//     the next request; a bare line feed is the return key, and the control
//     characters DEL, BS, ESC and TAB are the keys of those names;
//   - a file prompt (save, restore and the like) takes the next line as the
//     file's path, relative to the working folder; an empty line chooses none;
//   - when the game ends, the process ends with the game's exit code, without
//     waiting for a key.
// Everything is UTF-8; "-cs" accepts only that.
import fs from 'node:fs'
import path from 'node:path'
import {StringDecoder} from 'node:string_decoder'
import {fileURLToPath, pathToFileURL} from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const ENGINE = path.join(here, '..', 'node_modules', 'emglken', 'build', 'tads.js')

function fail(message, code = 2) {
    process.stderr.write(message + '\n')
    process.exit(code)
}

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
    return path.resolve(story)
}

// The engine tells a file it cannot play as game text and ends as if all
// went well; the marks at the start of the two kinds of story let this front
// say so where the player is told of failures.
const STORY_MARKS = [Buffer.from('T3-image\r\n\x1a', 'latin1'), Buffer.from('TADS2 bin\n\r\x1a', 'latin1')]

function check_story(file) {
    let start
    try {
        if (!fs.statSync(file).isFile()) fail(`The story file ${file} is not a file.`, 1)
        const handle = fs.openSync(file, 'r')
        start = Buffer.alloc(16)
        const count = fs.readSync(handle, start, 0, start.length, 0)
        fs.closeSync(handle)
        start = start.subarray(0, count)
    } catch (error) {
        fail(`The story file ${file} could not be read: ${error.message}`, 1)
    }
    if (!STORY_MARKS.some(mark => start.subarray(0, mark.length).equals(mark))) {
        fail(`The file ${file} is not a TADS game: it starts with neither a TADS 3 nor a TADS 2 story's mark.`, 1)
    }
}

const story = parse_arguments(process.argv.slice(2))
check_story(story)

// ------------------------------------------------------------ standard input

let pending = ''
let input_ended = false
// A printable key arrives as the key and a line feed; when the line feed has
// not come yet with the key, it is dropped on arrival.
let drop_line_feed = false
const decoder = new StringDecoder('utf8')

process.stdin.on('data', chunk => {
    let text = decoder.write(chunk)
    if (drop_line_feed && text.length > 0) {
        if (text.startsWith('\r\n')) text = text.slice(2)
        else if (text[0] === '\n') text = text.slice(1)
        drop_line_feed = false
    }
    pending += text
    serve()
})
process.stdin.on('end', () => {
    pending += decoder.end()
    input_ended = true
    serve()
})

function take_line() {
    const end = pending.indexOf('\n')
    if (end < 0) {
        if (!input_ended || pending === '') return null
        const rest = pending
        pending = ''
        return rest
    }
    let line = pending.slice(0, end)
    pending = pending.slice(end + 1)
    if (line.endsWith('\r')) line = line.slice(0, -1)
    return line
}

const CONTROL_KEYS = {'\n': 'return', '\r': 'return', '\x7f': 'delete', '\b': 'delete', '\x1b': 'escape', '\t': 'tab'}

function take_key() {
    if (pending === '') return null
    const key = String.fromCodePoint(pending.codePointAt(0))
    pending = pending.slice(key.length)
    if (key === '\r' && pending.startsWith('\n')) pending = pending.slice(1)
    const named = CONTROL_KEYS[key]
    if (named) return named
    if (pending.startsWith('\r\n')) pending = pending.slice(2)
    else if (pending.startsWith('\n')) pending = pending.slice(1)
    else if (pending === '') drop_line_feed = true
    return key
}

// ------------------------------------------------------------ the engine's side

let accept = null
let generation = 0
// What the game waits for: {type: 'line' | 'char', window} or {type: 'file'}.
let waiting = null
// An event has gone to the engine and its update has not come back yet.
let outstanding = false
let timer = null

function send(event) {
    event.gen = generation
    outstanding = true
    waiting = null
    accept(event)
}

function serve() {
    if (!accept || outstanding || !waiting) return
    if (waiting.type === 'line') {
        const line = take_line()
        if (line !== null) send({type: 'line', window: waiting.window, value: line})
    } else if (waiting.type === 'char') {
        const key = take_key()
        if (key !== null) send({type: 'char', window: waiting.window, value: key})
    } else if (waiting.type === 'file') {
        const line = take_line()
        if (line === null) return
        const chosen = line.trim()
        send({type: 'specialresponse', response: 'fileref_prompt',
              value: chosen === '' ? null : {filename: path.resolve(chosen)}})
    }
    // Nothing more can come: the game would wait for ever.
    if (waiting && input_ended && pending === '') process.exit(0)
}

function write_buffer(item) {
    for (const paragraph of item.text || []) {
        if (!paragraph.append) process.stdout.write('\n')
        const runs = paragraph.content || []
        for (let i = 0; i < runs.length; i++) {
            const run = runs[i]
            // The older form: a style and its text as two items.
            if (typeof run === 'string') {
                const text = runs[++i]
                if (run !== 'input' && typeof text === 'string') process.stdout.write(text)
            } else if (run && typeof run.text === 'string' && run.style !== 'input') {
                process.stdout.write(run.text)
            }
        }
    }
}

function set_timer(interval) {
    if (timer) clearInterval(timer)
    timer = null
    if (interval) {
        timer = setInterval(() => {
            if (!outstanding && waiting && waiting.type !== 'file') send({type: 'timer'})
        }, interval)
    }
}

const glkote = {
    init(options) {
        accept = options.accept
        send({type: 'init', support: ['timer'], metrics: {
            width: 80, height: 50, buffercharwidth: 1, buffercharheight: 1, gridcharwidth: 1, gridcharheight: 1,
            buffermarginx: 0, buffermarginy: 0, gridmarginx: 0, gridmarginy: 0, graphicsmarginx: 0,
            graphicsmarginy: 0, inspacingx: 0, inspacingy: 0, outspacingx: 0, outspacingy: 0}})
    },
    update(data) {
        if (data.type === 'error') fail(`The TADS engine failed: ${data.message}`, 1)
        if (data.type !== 'update') return
        outstanding = false
        generation = data.gen
        for (const item of data.content || []) {
            if (item.text) write_buffer(item)
        }
        if (data.timer !== undefined) set_timer(data.timer)
        waiting = null
        // The game has ended. The engine's own end, if it still comes, names
        // the exit code first.
        if (data.disable) {
            setTimeout(() => process.exit(process.exitCode ?? 0), 0)
            return
        }
        if (data.specialinput && data.specialinput.type === 'fileref_prompt') {
            waiting = {type: 'file'}
        } else {
            for (const request of data.input || []) {
                if (request.type === 'line' || request.type === 'char') {
                    waiting = {type: request.type, window: request.id}
                    break
                }
            }
        }
        // The engine goes on once this returns; input already here is served
        // on the next turn of the event loop.
        setImmediate(serve)
    },
}

// Files the engine reads and writes, by path.
const dialog = {
    async: true,
    async init() {},
    async delete(file) {
        try {
            fs.unlinkSync(file)
        } catch {
            // Nothing to delete.
        }
    },
    async exists(file) {
        return fs.existsSync(file)
    },
    get_dirs() {
        const cwd = process.cwd()
        return {storyfile: path.dirname(story), system_cwd: cwd, temp: cwd, working: cwd}
    },
    async read(file) {
        try {
            return fs.readFileSync(file)
        } catch {
            return null
        }
    },
    set_storyfile_dir(folder) {
        return {storyfile: folder, working: folder}
    },
    async write(files) {
        for (const [file, data] of Object.entries(files)) fs.writeFileSync(file, data, {flush: true})
    },
}

// The engine ends the game by throwing its exit status out of its last step.
// A reader that has gone (the player stopped the game) ends it quietly.
function finish(error) {
    if (error && error.name === 'ExitStatus') process.exit(typeof error.status === 'number' ? error.status : 0)
    if (error && error.code === 'EPIPE') process.exit(0)
    fail(`The TADS engine failed: ${error && error.message ? error.message : error}`, 1)
}
process.stdout.on('error', finish)
process.on('unhandledRejection', finish)
process.on('uncaughtException', finish)

const engine = (await import(pathToFileURL(ENGINE).href)).default
const vm = await engine()
vm.start({arguments: [story], Dialog: dialog, GlkOte: glkote})
