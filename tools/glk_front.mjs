// What our fronts over the emglken engines share: loading an engine, the
// files it reads and writes, standard input as lines, the game's text, the
// marker lines of the error stream and the end of the process.
//
// An engine speaks the Glk window protocol: it hands every update to
// `GlkOte.update` and takes one event at a time through the `accept`
// function that `GlkOte.init` receives; after an event it sends no other
// until its update has come back.
import fs from 'node:fs'
import path from 'node:path'
import {StringDecoder} from 'node:string_decoder'
import {fileURLToPath, pathToFileURL} from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))

export function engine_path(name) {
    return path.join(here, '..', 'node_modules', 'emglken', 'build', name)
}

// The exit code of a front whose engine could not be loaded: its files are
// missing or damaged. The player says so in its own words.
export const ENGINE_LOAD_FAILED = 3

// A path on the command line: "hex:" and the hexadecimal digits of its bytes
// (how the player passes a name that is not UTF-8, which the arguments, read
// as UTF-8, would change), or the path as it stands. `name` is the text the
// engine is given, `file` what the front opens: the bytes as a Buffer where
// they are not text.
export function path_argument(arg) {
    if (arg.startsWith('hex:')) {
        const file = Buffer.from(arg.slice(4), 'hex')
        return {name: file.toString(), file}
    }
    const name = path.resolve(arg)
    return {name, file: name}
}

export function fail(message, code = 2) {
    process.stderr.write(message + '\n')
    process.exit(code)
}

// One event for the player's protocol channel: a line of its own on the
// error stream, behind the marker the adapters look for.
export const PROTOCOL_MARKER = '@@QUILLMERE@@'

export function protocol_event(event) {
    process.stderr.write(PROTOCOL_MARKER + JSON.stringify(event) + '\n')
}

// A window as wide as the player's passages need and taller than any reply,
// so that nothing is ever paged.
export const METRICS = {
    width: 80, height: 50, buffercharwidth: 1, buffercharheight: 1, gridcharwidth: 1, gridcharheight: 1,
    buffermarginx: 0, buffermarginy: 0, gridmarginx: 0, gridmarginy: 0, graphicsmarginx: 0,
    graphicsmarginy: 0, inspacingx: 0, inspacingy: 0, outspacingx: 0, outspacingy: 0,
}

// The first bytes of a regular file, or a sentence for one that cannot be read.
export function read_start(file, count) {
    try {
        if (!fs.statSync(file).isFile()) fail(`The story file ${file} is not a file.`, 1)
        const handle = fs.openSync(file, 'r')
        const start = Buffer.alloc(count)
        const got = fs.readSync(handle, start, 0, count, 0)
        fs.closeSync(handle)
        return start.subarray(0, got)
    } catch (error) {
        fail(`The story file ${file} could not be read: ${error.message}`, 1)
    }
}

// ------------------------------------------------------------ standard input

// Standard input as UTF-8 text gathered until a front takes it. `changed` is
// called after every arrival and at the end of the input.
export class StandardInput {
    constructor(changed) {
        this.pending = ''
        this.ended = false
        this.changed = changed
        const decoder = new StringDecoder('utf8')
        process.stdin.on('data', chunk => {
            this.arrive(decoder.write(chunk))
            this.changed()
        })
        process.stdin.on('end', () => {
            this.arrive(decoder.end())
            this.ended = true
            this.changed()
        })
    }

    arrive(text) {
        this.pending += text
    }

    // The next whole line without its line end; at the end of the input the
    // rest, when anything is left; otherwise nothing.
    take_line() {
        const end = this.pending.indexOf('\n')
        if (end < 0) {
            if (!this.ended || this.pending === '') return null
            const rest = this.pending
            this.pending = ''
            return rest
        }
        let line = this.pending.slice(0, end)
        this.pending = this.pending.slice(end + 1)
        if (line.endsWith('\r')) line = line.slice(0, -1)
        return line
    }

    // Nothing is left and nothing more can come.
    exhausted() {
        return this.ended && this.pending === ''
    }
}

// ------------------------------------------------------------ the engine's side

// The generation handshake with the engine, what the game waits for, and the
// answers to it from standard input.
export class EngineLink {
    constructor() {
        this.accept = null
        this.generation = 0
        // An event has gone to the engine and its update has not come back yet.
        this.outstanding = false
        // The engine waits for an event (its last update did not end the game).
        this.ready = false
        // What the game waits for: {type: 'line' | 'char', window} or {type: 'file'}.
        this.waiting = null
        this.last_request = null
        this.timer = null
        // The answer the engine is given for a file prompt answered with a
        // path or null; by default the path itself.
        this.file_answer = (request, value) => value
    }

    send(event) {
        event.gen = this.generation
        this.outstanding = true
        this.ready = false
        this.waiting = null
        this.accept(event)
    }

    init(accept, support) {
        this.accept = accept
        this.send({type: 'init', support, metrics: {...METRICS}})
    }

    // An update came back: true when it is one the front reads.
    received(data) {
        if (data.type !== 'update') return false
        this.outstanding = false
        this.generation = data.gen
        this.waiting = null
        if (data.timer !== undefined) {
            if (this.timer) clearInterval(this.timer)
            this.timer = data.timer ? setInterval(() => this.tick(), data.timer) : null
        }
        return true
    }

    tick() {
        if (!this.outstanding && this.waiting && !this.at_file_prompt()) this.send({type: 'timer'})
    }

    at_file_prompt() {
        return this.waiting !== null && this.waiting.type === 'file'
    }

    // What the update asks for. Each new request is told on the error stream,
    // so that the player knows whether a key or a line is wanted; a file
    // prompt wants a line, and is not told when its answer has come already
    // (the player's own save or restore): the player asks nothing of it, and
    // the request it would take for one is the game's next.
    wait_for(data, answered = false) {
        this.ready = true
        if (data.specialinput && data.specialinput.type === 'fileref_prompt') {
            this.waiting = {type: 'file', request: data.specialinput}
            this.last_request = null
            if (!answered) protocol_event({type: 'prompt', mode: 'line'})
            return
        }
        const request = (data.input || []).find(r => r.type === 'line' || r.type === 'char')
        if (!request) return
        this.waiting = {type: request.type, window: request.id}
        // A request that stands while the engine answers a timer or a sound
        // comes again unchanged: it is no new request.
        const key = `${request.type} ${request.id} ${request.gen}`
        if (key !== this.last_request) protocol_event({type: 'prompt', mode: request.type})
        this.last_request = key
    }

    // Answers what the game waits for from standard input, with `take_key`
    // for a key press; true when an event went to the engine. A file prompt
    // takes the next line as the path, relative to the working folder; an
    // empty line chooses none, and so does a file that cannot be written.
    respond(input, take_key) {
        const waiting = this.waiting
        if (!waiting || this.outstanding) return false
        if (waiting.type === 'char') {
            const key = take_key()
            if (key === null) return false
            this.send({type: 'char', window: waiting.window, value: key})
            return true
        }
        const line = input.take_line()
        if (line === null) return false
        if (waiting.type === 'line') {
            this.send({type: 'line', window: waiting.window, value: line})
        } else {
            const chosen = line.trim()
            const value = this.file_answer(waiting.request, chosen === '' ? null : path.resolve(chosen))
            this.send({type: 'specialresponse', response: 'fileref_prompt', value: value === null ? null : {filename: value}})
        }
        return true
    }
}

// The paragraphs of a buffer window's update as console text: a paragraph
// that does not continue the last one starts on a new line; `run` is given
// each text run with its style and returns the text to write.
export function buffer_text(item, run = (style, text) => (style === 'input' ? '' : text)) {
    let out = ''
    for (const paragraph of item.text || []) {
        if (!paragraph.append) out += '\n'
        const runs = paragraph.content || []
        for (let i = 0; i < runs.length; i++) {
            const entry = runs[i]
            // The older form: a style and its text as two items.
            if (typeof entry === 'string') {
                const text = runs[++i]
                if (typeof text === 'string') out += run(entry, text)
            } else if (entry && typeof entry.text === 'string') {
                out += run(entry.style, entry.text)
            }
        }
    }
    return out
}

// ------------------------------------------------------------ the open line

// Whether the text written on standard output so far leaves its last line
// open: a question the game asks without a line end ("Your name: ").
let line_open = false

// Follows what the front writes on standard output; called once, at its start.
export function follow_line_ends() {
    const write = process.stdout.write.bind(process.stdout)
    process.stdout.write = (chunk, encoding, callback) => {
        const text = typeof chunk === 'string' ? chunk : Buffer.from(chunk).toString('latin1')
        if (text.length > 0) line_open = !text.endsWith('\n')
        return write(chunk, encoding, callback)
    }
}

// An update that asks for input ends the open line, so that the player
// shows and says the question before the request, not after its answer.
export function end_line_for_input(data) {
    const asks = (data.specialinput && data.specialinput.type === 'fileref_prompt')
        || (data.input || []).some(request => request.type === 'line' || request.type === 'char')
    if (asks && line_open) process.stdout.write('\n')
}

// ------------------------------------------------------------ files

// The suffix the engine's Glk adds to a file name that has none, by what the
// file is for.
const GLK_SUFFIXES = {save: '.glksave', data: '.glkdata', transcript: '.txt', command: '.txt'}

// What a file is called in a sentence, by what it is for.
const FILE_WORDS = {save: 'save', transcript: 'transcript', command: 'command recording', data: 'data file'}

// Why a file could not be written, by the system's error code, as the end of
// a sentence.
const WRITE_REASONS = {
    ENOSPC: 'the disk is full',
    EDQUOT: 'the disk space allowed to you is used up',
    EROFS: 'its folder is on a disk that can only be read',
    EISDIR: 'its name is taken by a folder',
    ENAMETOOLONG: 'its name is too long',
    EACCES: 'you have no permission to write in its folder',
    EPERM: 'you have no permission to write in its folder',
    ENOENT: 'its folder does not exist',
    ENOTDIR: 'a part of its folder\'s path is a file, not a folder',
    EMLINK: 'its folder holds too many entries',
    EFBIG: 'it would be larger than the disk allows',
    EIO: 'the disk reported an error',
}

// The sentence that tells the player why a file could not be written, such
// as "The save could not be written: the disk is full."
export function write_failure_sentence(filetype, error) {
    const word = FILE_WORDS[filetype] || 'file'
    const reason = WRITE_REASONS[error && error.code] || (error && error.message) || String(error)
    return `The ${word} could not be written: ${reason}.`
}

// The file the engine will write for the name a file prompt is answered with.
export function engine_file_name(name, filetype) {
    return path.extname(name) === '' ? name + (GLK_SUFFIXES[filetype] || GLK_SUFFIXES.data) : name
}

let temporary_count = 0

// A temporary file's name beside `file`: short, so that it can be made even
// where the file's own name is as long as names may be.
function temporary_beside(file) {
    return path.join(path.dirname(file), `.quill-${process.pid}-${++temporary_count}.part`)
}

function named_error(code, message) {
    return Object.assign(new Error(message), {code})
}

// What stands at `file` now: nothing, a file (with its mode) or a folder. A
// name that cannot be made at all throws.
function present_at(file) {
    try {
        const found = fs.statSync(file)
        if (found.isDirectory()) throw named_error('EISDIR', `${file} is a folder`)
        return found
    } catch (error) {
        if (error.code === 'ENOENT') return null
        throw error
    }
}

// Writes `data` to a temporary file beside `file` and puts it in the file's
// place only once it is whole, so that a failure leaves whatever was there
// before untouched and no part of a file behind. Throws the system's error.
export function write_whole(file, data) {
    // A link is written through, as it always was.
    try {
        if (fs.lstatSync(file).isSymbolicLink()) file = fs.realpathSync(file)
    } catch {
        // Nothing there yet, or a dangling link: written as a new file.
    }
    const before = present_at(file)
    const temporary = temporary_beside(file)
    const handle = fs.openSync(temporary, 'wx', before ? before.mode & 0o7777 : 0o666)
    try {
        const bytes = Buffer.from(data.buffer, data.byteOffset, data.byteLength)
        for (let done = 0; done < bytes.length;) done += fs.writeSync(handle, bytes, done, bytes.length - done)
        fs.fsyncSync(handle)
        fs.closeSync(handle)
        fs.renameSync(temporary, file)
    } catch (error) {
        try {
            fs.closeSync(handle)
        } catch {
            // Closed already.
        }
        try {
            fs.unlinkSync(temporary)
        } catch {
            // Never made, or gone already.
        }
        throw error
    }
}

// Whether a file can be written at `file` now, tried with a temporary file
// beside it as large as the file it would replace (at least one disk block):
// the error that stops it, or null. Nothing of the trial is left behind.
export function write_problem(file) {
    try {
        const before = present_at(file)
        const trial = Buffer.alloc(Math.max(before ? before.size : 0, 4096))
        const temporary = temporary_beside(file)
        const handle = fs.openSync(temporary, 'wx')
        try {
            for (let done = 0; done < trial.length;) done += fs.writeSync(handle, trial, done, trial.length - done)
            fs.fsyncSync(handle)
        } finally {
            fs.closeSync(handle)
            fs.unlinkSync(temporary)
        }
        return null
    } catch (error) {
        return error
    }
}

// A file prompt answered with `value` (a path or null): for a file to be
// written, a name that cannot be written becomes no file, so that the game
// says its own words for a failed save, and `tell` is given the sentence
// that says why. Returns the answer to give the engine.
export function checked_file_answer(request, value, tell) {
    if (value === null || !request || request.filemode === 'read') return value
    const problem = write_problem(engine_file_name(value, request.filetype))
    if (!problem) return value
    tell(write_failure_sentence(request.filetype, problem))
    return null
}

// A file prompt's answer checked as `checked_file_answer` does, and noted in
// `dialog` so that a later failure to write the file names what it is for.
export function file_answerer(dialog, tell) {
    return (request, value) => {
        const answer = checked_file_answer(request, value, tell)
        dialog.answered(request, answer)
        return answer
    }
}

const FILE_KINDS = {save: 'saved game', transcript: 'transcript', command: 'command record', data: 'data file'}

// The question of a file prompt in the form the player knows: it answers it
// with the next line, and leaves it unsaid after its own save or restore.
export function file_question(request) {
    const kind = FILE_KINDS[request.filetype] || 'file'
    const action = request.filemode === 'read' ? 'to read' : 'to write'
    return `Please enter a filename [the ${kind} ${action}; an empty line cancels]:`
}

// The files the engine reads and writes, by path. `aliases` maps a path the
// engine asks for to the file that stands in for it. A file is written whole
// or not at all; a failure never reaches the engine, which cannot be told,
// but goes to `tell` as a sentence, once until the file is written again. A
// file the engine deletes stays until it is written anew or the engine's next
// writing leaves it out, so that a save that cannot be written keeps the one
// it was to replace.
export function file_dialog(story, aliases = new Map(), tell = () => {}) {
    const real = file => aliases.get(file) ?? file
    const deleted = new Set()
    const failing = new Set()
    const types = new Map()
    const kind_of = file => types.get(file) ?? (/\.(glksave|sav)$/i.test(file) ? 'save' : 'file')
    return {
        async: true,
        async init() {},
        async delete(file) {
            deleted.add(real(file))
        },
        async exists(file) {
            return !deleted.has(real(file)) && fs.existsSync(real(file))
        },
        get_dirs() {
            const cwd = process.cwd()
            return {storyfile: path.dirname(story), system_cwd: cwd, temp: cwd, working: cwd}
        },
        async read(file) {
            if (deleted.has(real(file))) return null
            try {
                return fs.readFileSync(real(file))
            } catch {
                return null
            }
        },
        set_storyfile_dir(folder) {
            return {storyfile: folder, working: folder}
        },
        async write(files) {
            const written = new Set()
            for (const [name, data] of Object.entries(files)) {
                const file = real(name)
                written.add(file)
                deleted.delete(file)
                try {
                    write_whole(file, data)
                    failing.delete(file)
                } catch (error) {
                    if (failing.has(file)) continue
                    failing.add(file)
                    // The game has had its answer already, and may have
                    // said that all went well.
                    tell(`${write_failure_sentence(kind_of(file), error)} It was not written, whatever the game says.`)
                }
            }
            for (const file of deleted) {
                if (written.has(file)) continue
                deleted.delete(file)
                try {
                    fs.unlinkSync(file)
                } catch {
                    // Nothing to delete.
                }
            }
        },
        // What the file a prompt was answered with is for, so that a failure
        // to write it names it.
        answered(request, value) {
            if (value !== null && request) types.set(engine_file_name(value, request.filetype), request.filetype)
        },
    }
}

// ------------------------------------------------------------ running

// The exit code the front has chosen for the end of the game; the engine's
// own end (which names its exit status, and sets Node's exit code) does not
// override it.
let chosen_exit_code = null

// Ends the process once what it has written has gone out, with `code`, or
// else with the engine's own exit code.
export function end_game(code = null) {
    chosen_exit_code = code
    process.stdout.write('', () => process.exit(chosen_exit_code ?? process.exitCode ?? 0))
}

// The most memory an engine may take. A game that prints without end and
// never asks for input gathers its text inside the engine, which passes
// nothing on until the game asks: without a bound it would take the
// machine's memory with it. At the bound the engine's next allocation
// fails and it ends, which the player tells as a game stopped for it.
export const ENGINE_MEMORY_LIMIT = 512 * 1024 * 1024

function bound_engine_memory() {
    const grow = WebAssembly.Memory.prototype.grow
    WebAssembly.Memory.prototype.grow = function (pages) {
        if (this.buffer.byteLength + pages * 65536 > ENGINE_MEMORY_LIMIT) {
            throw new RangeError(`The engine may not have more than ${ENGINE_MEMORY_LIMIT} bytes of memory.`)
        }
        return grow.call(this, pages)
    }
}

// Loads the engine and starts the story. The engine ends the game by throwing
// its exit status out of its last step; a reader that has gone (the player
// stopped the game) ends it quietly; anything else ends the front with
// `failure` and the error's message.
export async function run_engine(name, story, glkote, dialog, failure) {
    const finish = error => {
        if (error && error.name === 'ExitStatus') {
            process.exit(chosen_exit_code ?? (typeof error.status === 'number' ? error.status : 0))
        }
        if (error && error.code === 'EPIPE') process.exit(0)
        fail(`${failure}: ${error && error.message ? error.message : error}`, 1)
    }
    process.stdout.on('error', finish)
    process.on('unhandledRejection', finish)
    process.on('uncaughtException', finish)
    bound_engine_memory()
    let vm
    try {
        const engine = (await import(pathToFileURL(engine_path(name)).href)).default
        vm = await engine()
    } catch (error) {
        fail(`${failure}: ${error && error.message ? error.message : error}`, ENGINE_LOAD_FAILED)
    }
    vm.start({arguments: [story], Dialog: dialog, GlkOte: glkote})
}
