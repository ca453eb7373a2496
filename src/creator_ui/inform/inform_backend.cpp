/*
 * Finds Inform programs on disk, describes them as an InformToolchain and runs them on a project.
 * A manifest is read and checked first, its programs looked up beside it, and its argument
 * templates kept unexpanded. At build time the placeholders are filled in, the programs run
 * through _run, and the output file is compared with its state before the run. Discovery reports
 * an unusable candidate as nothing, so the explanation for the user comes from a second walk over
 * the same folders, whose checks must stay in step with the loader's.
 */
#include "creator_ui/inform/inform_backend.h"
#include "util/files.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "creator_ui/inform/story_health.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "util/errors.h"
#include "util/json_file.h"
#include "util/regex.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace fs = std::filesystem;

namespace {

// Values a manifest author writes to mean "no value".
bool is_empty_value(const ordered_json& value) {
    // A number is compared as a double, so 0 and 0.0 both count as empty, while the text "0" or
    // "false" is a real value.
    if (value.is_null()) return true;
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number()) return value.get<double>() == 0.0;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object()) return value.empty();
    return false;
}

// A missing key yields a shared null, so callers treat it exactly like an explicit null. Otherwise
// the reference points into `object`, which must outlive it.
const ordered_json& member(const ordered_json& object, const char* key) {
    static const ordered_json NONE;
    auto it = object.find(key);
    return it == object.end() ? NONE : *it;
}

// The elements of an array value as text; nothing when the value is neither
// missing nor an array (such a manifest describes no usable toolchain).
std::optional<std::vector<std::string>> text_list(const ordered_json& value) {
    // A null value gives an empty list, not a failure: a step without "args" runs with no
    // arguments, while a manifest without "command" is turned down later by the caller's check for
    // an empty list.
    std::vector<std::string> out;
    if (value.is_null()) return out;
    if (!value.is_array()) return std::nullopt;
    for (const auto& element : value) out.push_back(json_text(element));
    return out;
}

std::string compiler_name_of(const ordered_json& manifest) {
    const auto& value = member(manifest, "compiler");
    return value.is_null() ? std::string(DEFAULT_MANIFEST_COMPILER) : json_text(value);
}

// The manifest's top-level object. The messages complete "could not be read:".
ordered_json read_manifest_document(const fs::path& manifest) {
    auto bytes = read_file_bytes(manifest);
    if (!bytes) throw IoError("The file could not be read.");
    // nlohmann's parser skips a leading byte-order mark by itself, so without this check such a
    // file would be accepted.
    if (bytes->starts_with("\xEF\xBB\xBF")) {
        throw ValueError("The file begins with a byte-order mark, which JSON does not allow.");
    }
    // Checked ahead of parsing, so that bad encoding gets its own message instead of being
    // reported as a JSON syntax error.
    if (!text::is_valid_utf8(*bytes)) throw ValueError("The file is not UTF-8 text.");
    ordered_json document;
    try {
        document = ordered_json::parse(*bytes);
    } catch (const nlohmann::json::exception& error) {
        static const Regex LOCATION(R"(line (\d+), column (\d+))");
        std::string what = text::sanitize_utf8(error.what());
        if (auto at = LOCATION.search(what)) {
            throw ValueError("The text is not valid JSON (line " + std::string(at->group(1)) + ", column " +
                             std::string(at->group(2)) + ").");
        }
        throw ValueError("The text is not valid JSON.");
    }
    // Callers look up keys in the result, and valid JSON such as [1, 2] or "text" has none.
    if (!document.is_object()) throw ValueError("The text is not a JSON object.");
    return document;
}

// A timed-out command as a bracketed, comma-separated list of quoted texts
// (single quotes unless a text holds one and no double quote; backslash escapes).
std::string quoted_list(const std::vector<std::string>& parts) {
    std::string out = "[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += ", ";
        const std::string& part = parts[i];
        // For example, it's is wrapped in double quotes and needs no escape, while a text holding
        // both kinds gets single quotes with its own single quotes escaped.
        char quote = part.find('\'') != std::string::npos && part.find('"') == std::string::npos ? '"' : '\'';
        out += quote;
        // The bytes are read as unsigned because, where char is signed, the bytes of a multi-byte
        // UTF-8 character would be negative, pass the test for below 0x20 and be escaped as
        // control characters.
        for (unsigned char c : part) {
            if (c == '\\' || c == static_cast<unsigned char>(quote)) {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c < 0x20 || c == 0x7F) {
                // Room for the backslash, the x, two hex digits and the terminating zero: byte
                // 0x1B is written as \x1b.
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += quote;
    }
    return out + "]";
}

// The default code of -1 marks a failure that has no program's exit code to report, such as a
// refused story, a folder that cannot be created or a time limit that ran out.
BuildResult failed(std::string message, std::string stdout_text = {}, std::string stderr_text = {},
                   int return_code = -1) {
    BuildResult result;
    result.success = false;
    result.stdout_text = std::move(stdout_text);
    result.stderr_text = std::move(stderr_text);
    result.return_code = return_code;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::vector<fs::path> _candidate_directories(const fs::path& root) {
    // The order is the order of preference, since both discovery and the problem report stop at
    // the first folder that gives them an answer.
    return {root, root / "engines", root / "inform", root / "engines" / "inform"};
}

fs::path _resolve_output(const std::optional<fs::path>& project_root, const ordered_json& value) {
    fs::path output = is_empty_value(value) ? fs::path(DEFAULT_OUTPUT) : fs::path(json_text(value));
    // Without a project folder a relative path is returned as it is, and build_project joins it to
    // the project it is given.
    if (project_root && !output.is_absolute()) return *project_root / output;
    return output;
}

std::optional<InformToolchain> _load_manifest(const fs::path& manifest, const std::optional<fs::path>& project_root) {
    ordered_json document = read_manifest_document(manifest);
    // Program names are taken relative to the manifest's own folder. Joining an absolute path with
    // "/" replaces the left side, so a manifest can also name a program elsewhere.
    fs::path folder = manifest.parent_path();

    InformToolchain toolchain;
    toolchain.output_file = _resolve_output(project_root, member(document, "output"));
    toolchain.manifest_path = manifest;

    const auto& steps = member(document, "steps");
    // A "steps" value that is missing, empty or not an array falls through to the single-command
    // form below. Once there is a step, "command" and "compiler" are ignored.
    if (steps.is_array() && !steps.empty()) {
        int index = 0;
        for (const auto& element : steps) {
            // Counted up before use, so a nameless second step is called "Step 2".
            ++index;
            if (!element.is_object()) return std::nullopt;
            std::string executable = text::strip(json_text(member(element, "executable")));
            if (executable.empty()) return std::nullopt;
            fs::path program = folder / executable;
            // One bad step rejects the whole manifest, because a pipeline cut short could not
            // produce its game.
            if (!is_file(program)) return std::nullopt;
            auto arguments = text_list(member(element, "args"));
            if (!arguments) return std::nullopt;
            std::string name = json_text(member(element, "name"));
            if (name.empty()) name = "Step " + std::to_string(index);
            toolchain.steps.push_back({std::move(name), std::move(program), std::move(*arguments)});
        }
        // Safe to take the front here: the array was not empty, and each pass of the loop either
        // added a step or returned.
        toolchain.compiler = toolchain.steps.front().executable;
        return toolchain;
    }

    fs::path compiler = folder / compiler_name_of(document);
    auto command = text_list(member(document, "command"));
    // The argument list must hold at least one entry, because its first entry is the program that
    // will be started; the compiler path only fills in the placeholders.
    if (!is_file(compiler) || !command || command->empty()) return std::nullopt;
    toolchain.compiler = std::move(compiler);
    toolchain.command = std::move(*command);
    return toolchain;
}

std::optional<InformToolchain> toolchain_from_inform_distribution(const fs::path& directory,
                                                                  const std::optional<fs::path>& project_root,
                                                                  const std::string& output_format, bool release) {
    fs::path inform7 = directory / INFORM7_PROGRAM;
    fs::path inform6 = directory / INFORM6_PROGRAM;
    if (!is_file(inform7) || !is_file(inform6) || !is_folder(directory / INFORM_INTERNAL_FOLDER)) {
        return std::nullopt;
    }
    // An exact match: "Z8" in capitals would select Glulx.
    bool z8 = output_format == "z8";
    // The path is relative to the project: a Z-machine release gives Build/Release/output.z8, a
    // Glulx build for testing Build/output.ulx. It is used twice below, as the file build_project
    // checks and as the file Inform 6 is told to write, and the two must agree.
    const std::string game = std::string(release ? RELEASE_BUILD_FOLDER : "Build") + (z8 ? "/output.z8" : "/output.ulx");
    InformToolchain toolchain;
    toolchain.compiler = inform7;
    toolchain.output_file = _resolve_output(project_root, game);
    // Inform 7 leaves its testing commands (PURLOIN, GONEAR, SHOWME, the
    // banner's "D") out of a release, and the Glulx kits' debugging form
    // ("32d") too; Inform 6 its DEBUG constant and its strict run-time
    // checks, which are on unless turned off.
    const char* architecture = z8 ? "Inform6/16/v8" : release ? "Inform6/32" : "Inform6/32d";
    // The placeholders stay in the templates until the build. {toolchain} becomes the folder of
    // the step's own program, here `directory`, which is why the Internal folder was required
    // above.
    std::vector<std::string> translation = {"-internal", "{toolchain}/Internal", "-project", "{project}",
                                            std::string("-format=") + architecture};
    if (release) translation.push_back("-release");
    toolchain.steps.push_back({"Inform 7 translation", inform7, std::move(translation)});
    // A tilde turns off the switch letter after it, so ~S~D drops the strict checks and the debug
    // constant that S and D ask for. The ending picks the target, v8 for Z-machine version 8 and G
    // for Glulx, and has to match the architecture given to Inform 7.
    const std::string switches = release ? (z8 ? "-E2w~S~Dv8" : "-E2w~S~DG") : (z8 ? "-E2wSDv8" : "-E2wSDG");
    // Reads the auto.inf that the translation step writes into the project's Build folder, so it
    // must come second.
    toolchain.steps.push_back(
        {"Inform 6 compilation", inform6, {switches, "{project}/Build/auto.inf", "{project}/" + game}});
    return toolchain;
}

std::optional<InformToolchain> find_toolchain(const std::vector<fs::path>& search_roots,
                                              const std::optional<fs::path>& project_root,
                                              const std::string& manifest_name) {
    // The first match ends the search, so a bare compiler in an early folder is chosen over a
    // manifest in a later one.
    for (const auto& root : search_roots) {
        for (const auto& folder : _candidate_directories(root)) {
            fs::path manifest = folder / manifest_name;
            if (path_exists(manifest)) {
                try {
                    if (auto toolchain = _load_manifest(manifest, project_root)) return toolchain;
                } catch (const std::exception&) {
                    // A broken manifest is passed over like an unusable one;
                    // describe_toolchain_problem says what is wrong with it.
                }
                // Reached both when the manifest could not be read and when it describes nothing
                // usable; the search then moves on to the next folder.
                continue;
            }
            for (const char* name : COMPILER_NAMES) {
                fs::path compiler = folder / name;
                if (!is_file(compiler)) continue;
                // Steps and command stay empty, which is how build_project recognises a compiler
                // it has no instructions for and answers with a message instead of running it.
                InformToolchain toolchain;
                toolchain.compiler = compiler;
                toolchain.output_file = _resolve_output(project_root, DEFAULT_OUTPUT);
                return toolchain;
            }
        }
    }
    return std::nullopt;
}

std::string describe_toolchain_problem(const std::vector<fs::path>& search_roots) {
    // Walks the folders in the same order as find_toolchain and explains the first manifest it
    // meets, even if others follow.
    for (const auto& root : search_roots) {
        for (const auto& folder : _candidate_directories(root)) {
            fs::path manifest = folder / TOOLCHAIN_MANIFEST;
            if (!path_exists(manifest)) continue;
            const std::string shown = platform::absolute_path(manifest).string();
            ordered_json document;
            try {
                document = read_manifest_document(manifest);
            } catch (const std::exception& error) {
                return "Found toolchain.json at " + shown + ", but it could not be read: " + error.what();
            }

            const auto& steps = member(document, "steps");
            if (steps.is_array() && !steps.empty()) {
                // Missing programs are gathered over all steps, so that the user sees the full
                // list at once; a malformed step ends the loop immediately with its own message.
                std::vector<std::string> missing;
                for (const auto& element : steps) {
                    if (!element.is_object()) {
                        return "Found toolchain.json at " + shown + ", but one of its build steps is not a JSON object.";
                    }
                    std::string executable = text::strip(json_text(member(element, "executable")));
                    if (executable.empty()) {
                        return "Found toolchain.json at " + shown +
                               ", but one of its build steps has no executable name.";
                    }
                    fs::path program = folder / executable;
                    if (!is_file(program)) missing.push_back(platform::absolute_path(program).string());
                }
                if (!missing.empty()) {
                    return "Found toolchain.json, but these required Inform tools are missing:\n\n" +
                           text::join(missing, "\n");
                }
                // With every program present, something else in the steps stopped the loader, for
                // instance an "args" value written as one string instead of an array.
                return "Found toolchain.json at " + shown + ", but its build-step configuration is incomplete.";
            }

            std::string compiler_name = compiler_name_of(document);
            fs::path compiler = folder / compiler_name;
            // The compiler is checked before the command, so a manifest lacking both is reported
            // for the missing program.
            if (!is_file(compiler)) {
                return "Found toolchain.json at:\n" + shown + "\n\nBut it asks for " + compiler_name +
                       ", which was not found at:\n" + platform::absolute_path(compiler).string();
            }
            auto command = text_list(member(document, "command"));
            if (!command || command->empty()) {
                return "Found toolchain.json at " + shown + ", but it does not contain a command template.";
            }
            return "Found toolchain.json at " + shown + ", but the toolchain configuration could not be loaded.";
        }
    }
    // Read by an author, who never placed a configuration file: what is
    // missing, in their words; the file's place is for whoever installs one.
    return "No Inform 7 compiler is installed with this program, and no Inform folder has been chosen yet.";
}

// ---------------------------------------------------------------- building

std::vector<std::string> _replace_placeholders(const std::vector<std::string>& parts, const fs::path& executable,
                                               const fs::path& project_root, const fs::path& output) {
    // The pairs are applied from top to bottom, so their order is part of the result. With
    // /opt/inform/inform7 as the executable, "{toolchain}/Internal" becomes
    // "/opt/inform/Internal".
    const std::pair<const char*, std::string> values[] = {
        {"{compiler}", executable.string()},
        {"{toolchain}", executable.parent_path().string()},
        {"{project}", project_root.string()},
        {"{source}", (project_root / "Source" / "story.ni").string()},
        {"{output}", output.string()},
        {"{build}", (project_root / "Build").string()},
    };
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const auto& part : parts) {
        std::string replaced = part;
        // Replacement works inside a longer part as well, and each part stays one argument even
        // when a path brings in spaces.
        for (const auto& [placeholder, value] : values) replaced = text::replace_all(replaced, placeholder, value);
        out.push_back(std::move(replaced));
    }
    return out;
}

RunOutput _run(const std::vector<std::string>& command, const fs::path& project_root, std::chrono::seconds limit) {
    platform::ProcessOptions options;
    options.working_folder = project_root;
    // The creator has no console for a compiler to read from: a program
    // that asks for input sees its end instead of waiting for the time limit.
    options.stdin_from_null = true;
    auto result = platform::run(command, options, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    // A timeout is thrown, but a nonzero exit code is returned as an ordinary result, so callers
    // have to check it themselves.
    if (result.timed_out) {
        throw Error("Command '" + quoted_list(command) + "' timed out after " + std::to_string(limit.count()) +
                    " seconds");
    }
    return {result.exit_code, decode_output(result.std_out), decode_output(result.std_err)};
}

BuildResult build_project(const InformToolchain& toolchain, const fs::path& project_root, std::chrono::seconds limit) {
    try {
        // Resolved once, so that the working folder, the placeholders and the output path all
        // start from the same place.
        const fs::path project = platform::resolved_path(project_root);
        std::error_code ec;

        fs::path output = toolchain.output_file.is_absolute() ? toolchain.output_file : project / toolchain.output_file;
        fs::path output_folder = output.parent_path();
        // An existing folder is no error here. This also creates Build/Release before a release
        // build's compiler has to write into it.
        fs::create_directories(output_folder, ec);
        if (ec) {
            return failed("The folder " + output_folder.string() + " for the game file could not be created: " +
                          ec.message() + ".");
        }
        // A story the Z-machine cannot show or take is refused before the
        // compiler runs, with the characters and their lines.
        if (text::lower(output.extension().string()).starts_with(".z")) {
            // A story that cannot be read is not refused at this point; the build goes on to the
            // compiler.
            if (const std::optional<std::string> story = read_file_bytes(project / "Source" / "story.ni"))
                if (const std::optional<std::string> refusal = zmachine_refusal(*story)) return failed(*refusal);
        }
        // Must be taken before any program runs. If no game exists yet the state is empty, and any
        // file found afterwards differs from it and counts as new; if there is no file afterwards,
        // the answer is no.
        const auto before = file_state(output);
        auto new_game = [&] {
            auto after = file_state(output);
            return after && after != before;
        };

        if (!toolchain.steps.empty()) {
            std::vector<std::string> outputs, errors;
            for (const auto& step : toolchain.steps) {
                std::vector<std::string> command{step.executable.string()};
                // Expanded with the step's own executable, so {compiler} and {toolchain} can
                // differ from one step to the next.
                for (auto& argument : _replace_placeholders(step.arguments, step.executable, project, output)) {
                    command.push_back(std::move(argument));
                }
                RunOutput run;
                try {
                    run = _run(command, project, limit);
                } catch (const std::exception& error) {
                    // The text of the steps that did finish is passed on, so the log is not lost
                    // when a later program cannot start or runs out of time.
                    return failed(error.what(), text::join(outputs, "\n"), text::join(errors, "\n"));
                }
                // Added before the exit code is looked at, so that a failing step's own messages
                // reach the result.
                if (!run.stdout_text.empty()) outputs.push_back("[" + step.name + "]\n" + run.stdout_text);
                if (!run.stderr_text.empty()) errors.push_back("[" + step.name + "]\n" + run.stderr_text);
                // The pipeline stops at the first failure, since a later step would otherwise work
                // on files left from an earlier build. If translation exits with 2, the message is
                // "Inform 7 translation failed with exit code 2." and the result carries code 2.
                if (run.return_code != 0) {
                    return failed(step.name + " failed with exit code " + std::to_string(run.return_code) + ".",
                                  text::join(outputs, "\n"), text::join(errors, "\n"), run.return_code);
                }
            }
            BuildResult result;
            result.stdout_text = text::join(outputs, "\n");
            result.stderr_text = text::join(errors, "\n");
            result.return_code = 0;
            // Exit codes of zero are not enough: an untouched game from an earlier build makes
            // this a failure with return code 0.
            result.success = new_game();
            if (result.success) {
                result.output_file = output;
                result.message = "Build completed.";
            } else if (is_file(output)) {
                result.message = "The Inform tools ran successfully but did not produce a new game file.";
            } else {
                result.message = "The Inform tools ran successfully but did not create " + output.string() + ".";
            }
            return result;
        }

        if (toolchain.command.empty()) {
            return failed("An Inform compiler executable was found, but no usable toolchain.json configuration was loaded.");
        }

        RunOutput run;
        try {
            // The template supplies the whole command line, program included; unlike for a step,
            // nothing is put in front of it.
            run = _run(_replace_placeholders(toolchain.command, toolchain.compiler, project, output), project, limit);
        } catch (const std::exception& error) {
            return failed(error.what());
        }
        BuildResult result;
        result.stdout_text = std::move(run.stdout_text);
        result.stderr_text = std::move(run.stderr_text);
        result.return_code = run.return_code;
        // The output file is examined only after exit code 0, so a compiler that fails after
        // writing a file is still reported as failed.
        result.success = run.return_code == 0 && new_game();
        if (result.success) {
            result.output_file = output;
            result.message = "Build completed.";
        } else if (run.return_code == 0 && is_file(output)) {
            // An old game is still there but was not rewritten; the branch below covers a nonzero
            // exit code and a file that does not exist.
            result.message = "The compiler did not produce a new game file.";
        } else {
            result.message = "The compiler did not produce a playable game.";
        }
        return result;
    } catch (const std::exception& error) {
        // Catches what the inner handlers do not, such as an error while resolving the project
        // path, and so keeps exceptions from reaching the caller.
        return failed(error.what());
    }
}

}  // namespace quill::creator_ui
