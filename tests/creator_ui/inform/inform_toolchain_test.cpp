// Finding a toolchain: manifests, distributions, bare compilers, and the
// explanation when nothing usable is there.
#include <gtest/gtest.h>

#include "creator_ui/inform/inform_backend.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/text.h"

namespace quill::creator_ui {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

// Puts a file where a lookup expects a program. The tests inspect the toolchain that is found and
// do not run its steps, so the content does not matter. Callers pass paths whose folders do not
// exist yet and rely on write_file to create them.
void make_file(const fs::path& path) { write_file(path, "#!/bin/false\n"); }

// Copies the names in step order, so that one comparison checks their number, order and text.
std::vector<std::string> step_names(const InformToolchain& toolchain) {
    std::vector<std::string> names;
    for (const auto& step : toolchain.steps) names.push_back(step.name);
    return names;
}

// ---------------------------------------------------------------- manifests

TEST(ToolchainManifest, PipelineResolvesProgramsNamesAndOutput) {
    // Programs are looked up from the manifest's folder, while a relative output belongs to the
    // project. The two folders are kept apart here so that mixing them up would show.
    TempDir dir;
    fs::path folder = dir / "engines" / "inform";
    make_file(folder / "ni");
    make_file(folder / "bin" / "i6");
    // The odd values are deliberate: blanks around a program name, a number and a boolean among
    // the arguments, a null step name and a key the loader does not use. None of them makes the
    // manifest unusable.
    write_file(folder / "toolchain.json", R"({
      "output": "Build/game.ulx",
      "steps": [
        {"name": "Translate", "executable": "  ni  ", "args": ["-project", "{project}", 5, true]},
        {"executable": "bin/i6", "args": ["{output}"], "name": null}
      ],
      "ignored": 1
    })");
    auto toolchain = _load_manifest(folder / "toolchain.json", dir / "Story.inform");
    // Stops the test here when nothing was loaded; the lines below read through the optional.
    ASSERT_TRUE(toolchain);
    // A step without a usable name is numbered by its place, counting from 1, so the second one
    // becomes "Step 2".
    EXPECT_EQ(step_names(*toolchain), (std::vector<std::string>{"Translate", "Step 2"}));
    EXPECT_EQ(toolchain->steps[0].executable, folder / "ni") << "blanks around the name are trimmed";
    EXPECT_EQ(toolchain->steps[1].executable, folder / "bin" / "i6");
    // Numbers and booleans turn into their JSON text, giving "5" and "true". The {project}
    // placeholder is still there after loading, so whoever runs the step has to fill it in.
    EXPECT_EQ(toolchain->steps[0].arguments, (std::vector<std::string>{"-project", "{project}", "5", "true"}));
    // In a pipeline the compiler is the program of the first step, and the single command stays
    // empty; code that uses a toolchain must look at the steps first.
    EXPECT_EQ(toolchain->compiler, folder / "ni");
    EXPECT_TRUE(toolchain->command.empty());
    EXPECT_EQ(toolchain->output_file, dir / "Story.inform" / "Build" / "game.ulx");
    EXPECT_EQ(toolchain->manifest_path, folder / "toolchain.json");
}

// One bad step rejects the whole pipeline, even when the step before it is sound. Bad means a
// missing program, an entry that is not an object, a blank or absent program name, or arguments
// that are not a list. The result is empty rather than an exception, because the JSON itself could
// be read.
TEST(ToolchainManifest, UnusablePipelinesYieldNothing) {
    const char* cases[] = {
        R"({"steps": [{"executable": "ni"}, {"executable": "missing"}]})",
        R"({"steps": [{"executable": "ni"}, "i6"]})",
        R"({"steps": [{"executable": "   "}]})",
        R"({"steps": [{"args": ["x"]}]})",
        R"({"steps": [{"executable": "ni", "args": "-x"}]})",
    };
    for (const char* manifest : cases) {
        TempDir dir;
        // The program exists in every case, so a rejection cannot come from "ni" being absent.
        make_file(dir / "ni");
        write_file(dir / "toolchain.json", manifest);
        EXPECT_FALSE(_load_manifest(dir / "toolchain.json", std::nullopt)) << manifest;
    }
}

// An empty step list, steps of the wrong type and no steps at all lead to the same place: the
// compiler and command keys are used. Arguments of the command are turned into text as step
// arguments are, so 8 becomes "8".
TEST(ToolchainManifest, SingleCommandFormIsUsedWithoutANonEmptyStepList) {
    // Each fragment carries its own trailing comma, so it can be put in front of the compiler key,
    // and the empty one still leaves valid JSON.
    for (const char* steps : {R"("steps": [],)", R"("steps": "ni",)", ""}) {
        TempDir dir;
        make_file(dir / "tools" / "compile");
        write_file(dir / "toolchain.json",
                   std::string("{") + steps + R"("compiler": "tools/compile", "command": ["{compiler}", 8, "{output}"]})");
        auto toolchain = _load_manifest(dir / "toolchain.json", std::nullopt);
        ASSERT_TRUE(toolchain) << steps;
        EXPECT_EQ(toolchain->compiler, dir / "tools" / "compile");
        EXPECT_EQ(toolchain->command, (std::vector<std::string>{"{compiler}", "8", "{output}"}));
        EXPECT_TRUE(toolchain->steps.empty());
        EXPECT_EQ(toolchain->output_file, fs::path("Build/output.ulx")) << "relative without a project folder";
    }
}

// Both halves are required: a compiler file that exists and a command that is a non-empty list. A
// command given as one string is refused rather than split into words.
TEST(ToolchainManifest, SingleCommandNeedsTheCompilerAndACommand) {
    struct Case {
        const char* manifest;
        bool usable;
    } cases[] = {
        {R"({"command": ["{compiler}"]})", true},  // the default compiler name, found beside the manifest
        {R"({"compiler": "other", "command": ["{compiler}"]})", false},
        {R"({"command": []})", false},
        {R"({})", false},
        {R"({"command": "inform7 -project {project}"})", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Present for all cases, so {} fails for want of a command and the "other" case because
        // that file is missing; the loader does not fall back to the default name once another has
        // been given.
        make_file(dir / DEFAULT_MANIFEST_COMPILER);
        write_file(dir / "toolchain.json", c.manifest);
        EXPECT_EQ(_load_manifest(dir / "toolchain.json", std::nullopt).has_value(), c.usable) << c.manifest;
    }
}

// Separates two kinds of failure from the empty result above: a file that cannot be read gives
// IoError, and content that cannot be taken as a JSON object gives ValueError. Callers that search
// several folders have to catch these to go on.
TEST(ToolchainManifest, ReadErrorsReachTheCaller) {
    TempDir dir;
    EXPECT_THROW(_load_manifest(dir / "toolchain.json", std::nullopt), IoError);
    // The four texts are broken syntax, valid JSON whose top level is an array, a byte that is not
    // valid UTF-8 inside a string, and a byte order mark before an otherwise valid object.
    for (const std::string& bytes : {std::string("{\"command\": [}"), std::string("[1, 2]"),
                                     std::string("{\"compiler\": \"\xff\"}"), std::string("\xEF\xBB\xBF{}")}) {
        write_file(dir / "toolchain.json", bytes);
        EXPECT_THROW(_load_manifest(dir / "toolchain.json", std::nullopt), ValueError) << bytes;
    }
}

// Null, an empty string, false and 0 all count as no output given and select Build/output.ulx. A
// relative value is placed under the project, an absolute one is kept as it is, and without a
// project the relative path is returned unchanged.
TEST(ToolchainManifest, OutputDefaultsAndPlacement) {
    const fs::path project = "/work/Cave.inform";
    struct Case {
        ordered_json value;
        std::optional<fs::path> project_root;
        fs::path expected;
    } cases[] = {
        {nullptr, project, project / "Build/output.ulx"},
        {"", project, project / "Build/output.ulx"},
        {false, project, project / "Build/output.ulx"},
        {0, project, project / "Build/output.ulx"},
        {"Out/game.z8", project, project / "Out/game.z8"},
        {"/srv/games/cave.ulx", project, "/srv/games/cave.ulx"},
        {"Out/game.z8", std::nullopt, "Out/game.z8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_resolve_output(c.project_root, c.value), c.expected) << c.value.dump();
    }
}

// ---------------------------------------------------------------- distributions

TEST(InformDistribution, BuildsTheTwoStepPipelineForEitherFormat) {
    // Builds the smallest folder that is recognised: the two programs and the Internal folder,
    // with no manifest.
    TempDir dir;
    fs::path dist = dir / "Inform";
    make_file(dist / INFORM7_PROGRAM);
    make_file(dist / INFORM6_PROGRAM);
    fs::create_directories(dist / INFORM_INTERNAL_FOLDER);
    fs::path project = dir / "Cave.inform";

    // With no format given the Glulx pipeline is built. The first step translates the project to
    // auto.inf and the second compiles that file, so their order and the shared path must stay in
    // agreement.
    auto glulx = toolchain_from_inform_distribution(dist, project);
    ASSERT_TRUE(glulx);
    EXPECT_EQ(glulx->compiler, dist / INFORM7_PROGRAM);
    EXPECT_EQ(glulx->output_file, project / "Build" / "output.ulx");
    // Empty because the steps come from the layout of the folder and not from a toolchain.json.
    EXPECT_FALSE(glulx->manifest_path);
    ASSERT_EQ(glulx->steps.size(), 2u);
    EXPECT_EQ(glulx->steps[0].name, "Inform 7 translation");
    EXPECT_EQ(glulx->steps[0].executable, dist / INFORM7_PROGRAM);
    EXPECT_EQ(glulx->steps[0].arguments, (std::vector<std::string>{"-internal", "{toolchain}/Internal", "-project",
                                                                   "{project}", "-format=Inform6/32d"}));
    EXPECT_EQ(glulx->steps[1].name, "Inform 6 compilation");
    EXPECT_EQ(glulx->steps[1].executable, dist / INFORM6_PROGRAM);
    EXPECT_EQ(glulx->steps[1].arguments,
              (std::vector<std::string>{"-E2wSDG", "{project}/Build/auto.inf", "{project}/Build/output.ulx"}));

    // The format changes three things that have to agree: the -format argument of the first step,
    // the switches of the second, and the extension of the output file both in the arguments and
    // in output_file.
    auto z8 = toolchain_from_inform_distribution(dist, project, "z8");
    ASSERT_TRUE(z8);
    EXPECT_EQ(z8->output_file, project / "Build" / "output.z8");
    EXPECT_EQ(z8->steps[0].arguments.back(), "-format=Inform6/16/v8");
    EXPECT_EQ(z8->steps[1].arguments,
              (std::vector<std::string>{"-E2wSDv8", "{project}/Build/auto.inf", "{project}/Build/output.z8"}));

    // An unknown format is not an error: "Z8" in upper case gets the Glulx pipeline, so callers
    // must pass the lower-case spelling.
    auto upper = toolchain_from_inform_distribution(dist, project, "Z8");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->output_file, project / "Build" / "output.ulx") << "the format is compared exactly";
}

// Takes away one requirement at a time from a folder that is otherwise complete.
TEST(InformDistribution, NeedsBothProgramsAndTheInternalFolder) {
    TempDir dir;
    make_file(dir / INFORM7_PROGRAM);
    make_file(dir / INFORM6_PROGRAM);
    EXPECT_FALSE(toolchain_from_inform_distribution(dir.path())) << "no Internal folder";
    make_file(dir / INFORM_INTERNAL_FOLDER);
    EXPECT_FALSE(toolchain_from_inform_distribution(dir.path())) << "Internal is a file";
    // The plain file has to go before a folder of the same name can be made. With the folder in
    // place, the missing inform6 is the one reason left for the last refusal.
    fs::remove(dir / INFORM_INTERNAL_FOLDER);
    fs::create_directories(dir / INFORM_INTERNAL_FOLDER);
    fs::remove(dir / INFORM6_PROGRAM);
    EXPECT_FALSE(toolchain_from_inform_distribution(dir.path())) << "no inform6";
}

// ---------------------------------------------------------------- discovery

TEST(FindToolchain, AFolderWithAnUnusableManifestIsPassedOverWithoutTryingCompilers) {
    // Two roots stand for the program folder and the data folder. The test removes what was found
    // step by step and looks again, so each search depends on the files left by the one before.
    TempDir app, data;
    // engines: the manifest names a missing program; the compiler beside it is not tried.
    write_file(app / "engines" / "toolchain.json", R"({"steps": [{"executable": "gone"}]})");
    // This name would be accepted as a bare compiler, so finding it would show that the unusable
    // manifest had been ignored instead of closing the folder.
    make_file(app / "engines" / "inform7");
    // inform: broken JSON is passed over the same way.
    write_file(app / "inform" / "toolchain.json", "{");
    make_file(app / "inform" / "inform7");
    // engines/inform: a usable manifest.
    make_file(app / "engines" / "inform" / "ni");
    write_file(app / "engines" / "inform" / "toolchain.json", R"({"steps": [{"executable": "ni"}]})");

    auto toolchain = find_toolchain({app.path(), data.path()}, fs::path("/p"));
    ASSERT_TRUE(toolchain);
    EXPECT_EQ(toolchain->manifest_path, app / "engines" / "inform" / "toolchain.json");
    EXPECT_EQ(toolchain->output_file, fs::path("/p/Build/output.ulx"));

    // The two folders with unusable manifests still hold an inform7 file each, and still the
    // search ends at the "ni" in engines/inform, the folder that now has no manifest.
    fs::remove(app / "engines" / "inform" / "toolchain.json");
    auto bare = find_toolchain({app.path(), data.path()});
    ASSERT_TRUE(bare) << "without a manifest the compiler names are tried";
    EXPECT_EQ(bare->compiler, app / "engines" / "inform" / "ni");

    // The file named inform lies directly in the data folder, so this also shows that a root
    // itself is searched and that "inform" is among the compiler names. The same path is a
    // candidate folder name under other roots, and a plain file there must not stop the search.
    fs::remove_all(app / "engines" / "inform");
    make_file(data / "inform");
    auto later_root = find_toolchain({app.path(), data.path()});
    ASSERT_TRUE(later_root) << "the data folder is searched after the program folder";
    EXPECT_EQ(later_root->compiler, data / "inform");
}

TEST(FindToolchain, TheEarlierCandidateFolderWins) {
    TempDir app;
    // Both folders hold a complete, usable toolchain, so order alone decides.
    for (const char* sub : {"engines", "inform"}) {
        make_file(app / sub / "ni");
        write_file(app / sub / "toolchain.json", R"({"steps": [{"executable": "ni"}]})");
    }
    auto toolchain = find_toolchain({app.path()});
    ASSERT_TRUE(toolchain);
    EXPECT_EQ(toolchain->manifest_path, app / "engines" / "toolchain.json");
}

// When a folder lacks the requested manifest, known compiler names are tried in a fixed order. The
// result has neither steps nor a command, just the compiler and the default output, which stays
// output.ulx although a Z-machine manifest was asked for.
TEST(FindToolchain, BareCompilerByNameOrderWithTheGlulxOutputForEveryFormat) {
    TempDir app;
    make_file(app / "inform" / "ni");
    make_file(app / "inform" / "inform7");
    // Would be usable if it were read; the empty command checked below shows that it was not.
    write_file(app / "inform" / "toolchain.json", R"({"command": ["{compiler}"]})");
    // A Z-machine build looks for its own manifest, so the folder counts as holding none.
    auto toolchain = find_toolchain({app.path()}, fs::path("/p"), TOOLCHAIN_MANIFEST_Z8);
    ASSERT_TRUE(toolchain);
    EXPECT_EQ(toolchain->compiler, app / "inform" / "inform7") << "inform7 comes before ni";
    EXPECT_TRUE(toolchain->steps.empty());
    EXPECT_TRUE(toolchain->command.empty());
    EXPECT_FALSE(toolchain->manifest_path);
    EXPECT_EQ(toolchain->output_file, fs::path("/p/Build/output.ulx"));
}

TEST(FindToolchain, NeverReadsAManifestFromTheProjectFolder) {
    TempDir app, data, shared;
    fs::path project = shared / "Cave.inform";
    // Complete toolchains are laid out both directly in the project and in its engines/inform
    // folder, so their place is the one thing that keeps them from being found. Otherwise opening
    // a project could choose which programs are run.
    for (const fs::path& folder : {project, project / "engines" / "inform"}) {
        make_file(folder / "ni");
        write_file(folder / "toolchain.json", R"({"steps": [{"executable": "ni"}]})");
    }
    // The project path is given to the search, but it serves to place the output and is not added
    // to the roots.
    EXPECT_FALSE(find_toolchain({app.path(), data.path()}, project));
    EXPECT_EQ(describe_toolchain_problem({app.path(), data.path()}),
              "No Inform 7 compiler is installed with this program, and no Inform folder has been chosen yet.");
}

// ---------------------------------------------------------------- explanation

TEST(DescribeToolchainProblem, NamesWhatIsWrongWithTheFirstManifest) {
    // The rows follow the order of the checks. Malformed steps are reported before missing
    // programs: with "gone" and 7 in one list, the 7 is named. Missing programs are listed
    // together, one per line, leaving out those that exist and keeping absolute paths. A manifest
    // in which no particular problem is found still gets a general sentence, as the two rows with
    // a present "ni" and nothing else wrong show. Column 12 in the first row is just past its 11
    // characters.
    struct Case {
        const char* manifest;
        std::string expected;  // {m} stands for the manifest's path, {d} for its folder
    } cases[] = {
        {"{\"steps\": [", "Found toolchain.json at {m}, but it could not be read: The text is not valid JSON (line 1, column 12)."},
        {"[]", "Found toolchain.json at {m}, but it could not be read: The text is not a JSON object."},
        {R"({"steps": [{"executable": "gone"}, 7]})",
         "Found toolchain.json at {m}, but one of its build steps is not a JSON object."},
        {R"({"steps": [{"executable": "ni"}, {"executable": " "}]})",
         "Found toolchain.json at {m}, but one of its build steps has no executable name."},
        {R"({"steps": [{"executable": "gone"}, {"executable": "ni"}, {"executable": "/nowhere/i6"}]})",
         "Found toolchain.json, but these required Inform tools are missing:\n\n{d}/gone\n/nowhere/i6"},
        {R"({"steps": [{"executable": "ni"}]})",
         "Found toolchain.json at {m}, but its build-step configuration is incomplete."},
        {R"({"compiler": "bin/i7", "command": ["x"]})",
         "Found toolchain.json at:\n{m}\n\nBut it asks for bin/i7, which was not found at:\n{d}/bin/i7"},
        {R"({"steps": [], "compiler": "ni"})",
         "Found toolchain.json at {m}, but it does not contain a command template."},
        {R"({"compiler": "ni", "command": ["{compiler}"]})",
         "Found toolchain.json at {m}, but the toolchain configuration could not be loaded."},
    };
    for (const auto& c : cases) {
        TempDir app;
        fs::path folder = app / "engines" / "inform";
        // Exists in all cases, so a message about a missing tool can concern only the other names
        // in the manifest.
        make_file(folder / "ni");
        write_file(folder / "toolchain.json", c.manifest);
        std::string expected = c.expected;
        // The folder has a new temporary path on each pass, so the markers are filled in here
        // rather than in the table.
        expected = text::replace_all(expected, "{m}", (folder / "toolchain.json").string());
        expected = text::replace_all(expected, "{d}", folder.string());
        EXPECT_EQ(describe_toolchain_problem({app.path()}), expected) << c.manifest;
    }
}

TEST(DescribeToolchainProblem, LooksOnlyForTheGlulxManifestInSearchOrder) {
    TempDir app, data;
    // Broken on purpose and first in search order: if this name were considered, the message would
    // be about unreadable JSON.
    write_file(app / "engines" / "toolchain-z8.json", "{");
    // An empty object names no compiler, so the default inform7 is looked for beside it and
    // reported missing. The broken manifest in the inform folder comes later and is not mentioned,
    // since the explanation stops at the first one found.
    write_file(data / "engines" / "toolchain.json", "{}");
    write_file(data / "inform" / "toolchain.json", "{");
    EXPECT_EQ(describe_toolchain_problem({app.path(), data.path()}),
              "Found toolchain.json at:\n" + (data / "engines" / "toolchain.json").string() +
                  "\n\nBut it asks for inform7, which was not found at:\n" + (data / "engines" / "inform7").string());
}

}  // namespace
}  // namespace quill::creator_ui
