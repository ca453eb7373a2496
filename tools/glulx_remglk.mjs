#!/usr/bin/env node
// The Glulx engine of the emglken package (Glulxe) in the RemGlk protocol, as
// the player's Glulx adapter speaks it:
//   node glulx_remglk.mjs [--] STORY
// Standard input is one JSON event a line; standard output is each update as
// JSON followed by a blank line. These things differ from the engine's own
// RemGlk mode, so that the adapter reads what it expects:
//   - sound: the engine's Glk offers sound channels to a game that is told
//     "sounds", and reports what the game does with them in the "schannels"
//     member of its updates, one entry per channel with the operations since
//     the last update. They become the adapter's "sound" operations: "create"
//     for a channel that appears, "destroy" for one that is gone, "play",
//     "stop", "pause", "unpause" and "volume" (at the scale where 65536 is
//     full loudness); the adapter's sound and volume notices go back in the
//     engine's form.
//   - an event that arrives while the engine is still busy with the last one
//     waits until its update has gone out, and every event carries the
//     generation of the engine's latest update.
//   - a file prompt answered with a file that cannot be written is answered
//     as no file, so that the game says its save failed; that, and a later
//     write that fails (the file is then left as it was), is told in brackets
//     in the main buffer window, before the text of the next update.
//   - a line longer than the game's request holds is cut to what it holds,
//     and the cut is told in brackets the same way.
// When standard input ends (the player is gone), the front ends once the
// engine has answered what it was given, and within a few seconds when a
// game that loops keeps the engine busy.
import path from 'node:path'
import {StringDecoder} from 'node:string_decoder'

import {
    METRICS, check_story_size, end_game, fail, file_answerer, file_dialog, held_line, path_argument,
    read_standard_input, run_engine,
} from './glk_front.mjs'

const args = process.argv.slice(2).filter(arg => arg !== '--')
if (args.length !== 1) fail('Usage: glulx_remglk STORY')
// The story by the name the engine is given; its file may be bytes that are no text.
const {name: story, file: story_file} = path_argument(args[0])
const aliases = new Map(story_file !== story ? [[story, story_file]] : [])
check_story_size(story_file)

// ------------------------------------------------------------ sound

const FULL_VOLUME = 65536
const channels = new Set()

function sound_operations(schannels) {
    const operations = []
    const present = new Set()
    for (const channel of schannels) {
        const id = channel.id
        present.add(id)
        if (!channels.has(id)) {
            channels.add(id)
            operations.push({op: 'create', channel: id, volume: FULL_VOLUME})
        }
        for (const op of channel.ops || []) {
            if (op.op === 'play') {
                operations.push({op: 'play', channel: id, resource: op.snd, repeats: op.repeats ?? 1, notify: op.notify ?? 0})
            } else if (op.op === 'volume') {
                operations.push({op: 'volume', channel: id, volume: Math.round((op.vol ?? 1) * FULL_VOLUME),
                                 duration: op.dur ?? 0, notify: op.notify ?? 0})
            } else if (op.op === 'stop' || op.op === 'pause' || op.op === 'unpause') {
                operations.push({op: op.op, channel: id})
            }
        }
    }
    for (const id of [...channels]) {
        if (present.has(id)) continue
        channels.delete(id)
        operations.push({op: 'destroy', channel: id})
    }
    return operations
}

// ------------------------------------------------------------ files

// What the player is told of a file that could not be written, until the next
// update carries it.
const notices = []
const tell = notice => notices.push(notice)
const dialog = file_dialog(story, aliases, tell)
const file_answer = file_answerer(dialog, tell)
// The file prompt the engine waits to have answered.
let file_request = null
// The buffer window the game's text goes to.
let main_window = null
// The most characters each window's standing line request holds.
const line_limits = new Map()

function with_notices(data) {
    if (notices.length === 0) return
    const window = main_window ?? (data.content || []).find(item => item.text)?.id
    if (window === undefined || window === null) return
    const told = {id: window, text: notices.map(notice => ({content: [{style: 'alert', text: `[${notice}]`}]}))}
    data.content = [told, ...(data.content || [])]
    notices.length = 0
}

// The adapter's events in the engine's form.
function engine_event(event) {
    if (event.type === 'init') {
        event.metrics = {...METRICS, ...event.metrics}
        if (Array.isArray(event.support)) event.support = event.support.map(name => (name === 'sound' ? 'sounds' : name))
    } else if (event.type === 'sound') {
        event = {type: 'sound', gen: event.gen, snd: event.resource, notify: event.notify}
    } else if (event.type === 'line' && typeof event.value === 'string') {
        event.value = held_line(event.value, line_limits.get(event.window), tell)
    } else if (event.type === 'specialresponse') {
        const chosen = typeof event.value === 'string' && event.value !== '' ? path.resolve(event.value) : null
        const answer = file_answer(file_request, chosen)
        file_request = null
        event.value = answer === null ? null : {filename: answer}
    }
    return event
}

// ------------------------------------------------------------ events in, updates out

let accept = null
let generation = 0
let outstanding = false
const queue = []

// Every event carries the generation of the engine's latest update: the
// adapter may write one (a timer tick, the end of a sound) before it has read
// that update, and the engine stops dead on an event of an older generation.
function pass_on() {
    if (!accept || outstanding || queue.length === 0) return
    const event = queue.shift()
    if (event.type !== 'init') event.gen = generation
    outstanding = true
    accept(event)
}

// Nothing more can come from the player: the front ends once the engine has
// answered what it was given.
let input_ended = false

function end_if_done() {
    if (input_ended && !outstanding && queue.length === 0) process.exit(0)
}

const decoder = new StringDecoder('utf8')
let partial = ''
read_standard_input(chunk => {
    partial += decoder.write(chunk)
    let end
    while ((end = partial.indexOf('\n')) >= 0) {
        const line = partial.slice(0, end).trim()
        partial = partial.slice(end + 1)
        if (line === '') continue
        let event
        try {
            event = JSON.parse(line)
        } catch (error) {
            fail(`The Glulx front received an event that is not JSON: ${error.message}`, 1)
        }
        queue.push(engine_event(event))
    }
    pass_on()
}, () => {
    input_ended = true
    end_if_done()
})

const glkote = {
    init(options) {
        accept = options.accept
        pass_on()
    },
    update(data) {
        // Whatever comes back answers the last event.
        outstanding = false
        if (data.type === 'update') {
            generation = data.gen
            if (Array.isArray(data.windows)) main_window = data.windows.find(window => window.type === 'buffer')?.id ?? null
            if (data.specialinput && data.specialinput.type === 'fileref_prompt') file_request = data.specialinput
            if (Array.isArray(data.input)) {
                line_limits.clear()
                for (const request of data.input) if (request.type === 'line') line_limits.set(request.id, request.maxlen)
            }
            with_notices(data)
            if (data.schannels) {
                const sound = sound_operations(data.schannels)
                delete data.schannels
                if (sound.length > 0) data.sound = sound
            }
        }
        if (data.type === 'update' || data.type === 'error') process.stdout.write(`${JSON.stringify(data)}\n\n`)
        if (data.type === 'update' && data.disable) {
            end_game()
            return
        }
        setImmediate(() => {
            pass_on()
            end_if_done()
        })
    },
}

await run_engine('glulxe.js', story, glkote, dialog, 'The Glulx engine failed')
