// The edits' saves on a thread of their own: written in order with the
// latest winning, a write under way waited for by what must see it, the
// saver's end losing nothing, a failure told on the GUI thread, and the
// bytes the same as a save at once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "creator_ui/tads/project_saver.h"
#include "creator_ui/tads/storage.h"
#include "main/session_fakes.h"
#include "support/temp_dir.h"

namespace quill::creator_ui::tads {
namespace {
namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

using testing_support::QueuedGui;

// Runs what was posted to the GUI thread; how much there was.
std::size_t run_posted(QueuedGui& gui) {
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(gui.lock);
        count = gui.queue.size();
    }
    gui.run_pending();
    return count;
}

// A writer that records the titles it was given and holds its first write
// until released.
struct HeldWriter {
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    std::vector<std::string> written;

    TadsProjectSaver::Writer writer() {
        return [this](const TadsProject& project) {
            std::unique_lock<std::mutex> hold(lock);
            started = true;
            changed.notify_all();
            changed.wait(hold, [this] { return released; });
            written.push_back(project.title);
        };
    }
    void wait_started() {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return started; });
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    }
};

TadsProject small_project(const fs::path& root) {
    TadsProject p(root, "Rain");
    p.rooms = {{.identifier = "hall", .name = "Hall", .description = "Dry."}};
    p.start_room = "hall";
    return p;
}

TEST(TadsProjectSaver, WritesInOrderAndOnlyTheLatestOfThoseWaiting) {
    auto gui = std::make_shared<QueuedGui>();
    HeldWriter held;
    TadsProject p = small_project("/nowhere");
    {
        TadsProjectSaver saver(gui, held.writer());
        p.title = "first";
        saver.save(p, {});
        held.wait_started();
        // Given while the first is being written: only the last is written,
        // after it.
        for (const char* title : {"second", "third", "fourth"}) {
            p.title = title;
            saver.save(p, {});
        }
        std::thread releasing([&held] { held.release(); });
        saver.wait();
        releasing.join();
        EXPECT_EQ(held.written, (std::vector<std::string>{"first", "fourth"}));
    }
    EXPECT_EQ(held.written, (std::vector<std::string>{"first", "fourth"}));
    EXPECT_EQ(run_posted(*gui), 0u);
}

TEST(TadsProjectSaver, TheEndAndASaveAtOnceWaitForTheWriteUnderWay) {
    TempDir dir;
    auto gui = std::make_shared<QueuedGui>();
    TadsProject p = small_project(dir / "Rain.tads3");

    // The saver's end: the last copy given is on disk afterwards.
    {
        TadsProjectSaver saver(gui);
        for (int i = 1; i <= 20; ++i) {
            p.rooms[0].description = "Edit " + std::to_string(i) + ".";
            saver.save(p, {});
        }
    }
    EXPECT_EQ(open_tads_project(p.root).rooms, p.rooms);
    EXPECT_EQ(open_tads_project(p.root).modified, p.modified);

    // A save at once after a write held under way: the held write ends
    // first, then the project as it is now is written over it.
    HeldWriter held;
    TadsProjectSaver saver(gui, held.writer());
    p.title = "held";
    saver.save(p, {});
    held.wait_started();
    p.rooms[0].description = "Last.";
    std::thread releasing([&held] { held.release(); });
    saver.save_now(p);
    releasing.join();
    EXPECT_EQ(held.written, (std::vector<std::string>{"held"}));
    const TadsProject read = open_tads_project(p.root);
    EXPECT_EQ(read.title, "held");
    EXPECT_EQ(read.rooms[0].description, "Last.");
    EXPECT_EQ(read.modified, p.modified);
    EXPECT_EQ(run_posted(*gui), 0u);
}

TEST(TadsProjectSaver, WritesTheBytesASaveAtOnceWrites) {
    TempDir dir;
    TadsProject p = small_project(dir / "a" / "Rain.tads3");
    p.rooms.push_back({.identifier = "porch", .name = "Porch — East", .description = "Ünïcode kept."});
    save_tads_project(p);
    TadsProject q = p;
    q.root = dir / "b" / "Rain.tads3";
    {
        TadsProjectSaver saver(std::make_shared<QueuedGui>());
        saver.save(q, {});
    }
    // The saver renews modified as a save does; with the same time the two
    // are byte for byte alike.
    EXPECT_NE(q.modified, p.modified);
    p.modified = q.modified;
    write_tads_project(p);
    for (const char* file : {"quill-tads-project.json", "story.t", "makefile.t3m"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(read_file(q.root / file), read_file(p.root / file));
    }
    EXPECT_FALSE(fs::exists(q.root / "quill-tads-project.json.part"));
}

TEST(TadsProjectSaver, AFailureIsToldOnTheGuiThreadAndTheFileKept) {
    TempDir dir;
    auto gui = std::make_shared<QueuedGui>();
    TadsProject p = small_project(dir / "Rain.tads3");
    save_tads_project(p);
    const std::string before = read_file(p.metadata_path());
    // A file where the build folder goes: every save fails.
    fs::remove_all(p.root / "Build");
    write_file(p.root / "Build", "in the way");

    TadsProjectSaver saver(gui);
    std::vector<std::string> told;
    p.title = "Changed";
    saver.save(p, [&told](const std::string& failure) { told.push_back(failure); });
    saver.wait();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(run_posted(*gui), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find((p.root / "Build").string()), std::string::npos) << told[0];
    EXPECT_TRUE(told[0].ends_with(".")) << told[0];
    EXPECT_EQ(read_file(p.metadata_path()), before);
    // A save at once fails in the same words.
    try {
        saver.save_now(p);
        ADD_FAILURE() << "the save at once did not fail";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), told[0]);
    }

    // Mended, the next save writes the change; nothing more is told.
    fs::remove(p.root / "Build");
    saver.save(p, [&told](const std::string& failure) { told.push_back(failure); });
    saver.wait();
    EXPECT_EQ(run_posted(*gui), 0u);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(open_tads_project(p.root).title, "Changed");
}

}  // namespace
}  // namespace quill::creator_ui::tads
