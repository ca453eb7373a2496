#pragma once
// Building blocks for sound tests: Blorb files assembled byte by byte, real
// sounds made by sox at test time, and a tiny tracker module.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "support/two_rooms.h"

namespace quill::testing_support {

inline std::string be32(std::uint32_t value) {
    std::string out(4, '\0');
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
    return out;
}

// A chunk header with any declared length, and nothing after it.
inline std::string chunk_header(std::string_view id, std::uint32_t length) { return std::string(id) + be32(length); }

// A whole chunk: header, body and the pad byte after an odd body.
inline std::string chunk(std::string_view id, std::string_view body) {
    std::string out = chunk_header(id, static_cast<std::uint32_t>(body.size())) + std::string(body);
    if (body.size() % 2) out += '\0';
    return out;
}

// "FORM", its size (the bytes after the size field unless given), the type
// and the chunks.
inline std::string form(std::string_view type, std::string_view chunks, std::int64_t size = -1) {
    const auto declared = size >= 0 ? static_cast<std::uint32_t>(size) : static_cast<std::uint32_t>(4 + chunks.size());
    return "FORM" + be32(declared) + std::string(type) + std::string(chunks);
}

struct IndexEntry {
    std::string usage;
    std::uint32_t number;
    std::uint32_t offset;
};

inline std::string ridx(const std::vector<IndexEntry>& entries, std::int64_t count = -1) {
    std::string body = be32(count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) body += e.usage + be32(e.number) + be32(e.offset);
    return chunk("RIdx", body);
}

// A Blorb holding the index first and then one whole chunk per sound, each
// given as its complete chunk bytes (see chunk()).
inline std::string make_blorb(const std::vector<std::pair<std::uint32_t, std::string>>& sounds) {
    const std::uint32_t index_size = 8 + 4 + 12 * static_cast<std::uint32_t>(sounds.size());
    std::uint32_t offset = 12 + index_size;
    std::vector<IndexEntry> entries;
    std::string chunks;
    for (const auto& [number, bytes] : sounds) {
        entries.push_back({"Snd ", number, offset});
        offset += static_cast<std::uint32_t>(bytes.size());
        chunks += bytes;
    }
    return form("IFRS", ridx(entries) + chunks);
}

// Makes a sound file with sox: a sine tone of `seconds` at `amplitude`.
// The suffix of `name` picks the format (".ogg", ".aiff", ".wav").
inline std::filesystem::path make_tone(const TempDir& dir, const std::string& name, double seconds,
                                       double amplitude = 0.5, int rate = 22050) {
    const std::filesystem::path out = dir / name;
    std::filesystem::create_directories(out.parent_path());
    std::vector<std::string> argv = {"sox",           "-n",   "-r", std::to_string(rate), "-c", "1", "-b", "16",
                                     out.string(),    "synth", std::to_string(seconds), "sine", "440", "vol",
                                     std::to_string(amplitude)};
    if (out.extension() == ".ogg") argv.erase(argv.begin() + 6, argv.begin() + 8);  // Vorbis has no sample size
    auto result = platform::run(argv, {}, std::chrono::seconds(30));
    if (result.exit_code != 0) {
        ADD_FAILURE() << "sox could not make " << name << ": " << result.std_err;
    }
    return out;
}

// The Glulx sound game of tests/fixtures/glulx/glk_sound.inf, compiled with
// Debian's inform6, in a Blorb `name` in `dir` that holds it and `sound` (the
// sound's whole chunk, such as an AIFF form) as its sound 3.
inline std::filesystem::path glk_sound_blorb(const TempDir& dir, const std::string& sound,
                                             const std::string& name = "sound.gblorb") {
    const std::string game = read_file(compile_inform6("glulx/glk_sound.inf", dir / "glk_sound.ulx", {"-G"}));
    const std::string code = chunk("GLUL", game);
    const std::uint32_t first = 12 + 8 + 4 + 2 * 12;
    const std::filesystem::path story = dir / name;
    write_file(story, form("IFRS", ridx({{"Exec", 0, first}, {"Snd ", 3, first + static_cast<std::uint32_t>(code.size())}}) +
                                       code + sound));
    return story;
}

// The smallest four-channel tracker module that plays a note: one square-wave
// sample, one pattern, a note on its first row and a pattern break on the
// fourth, so it ends after about half a second.
inline std::string tiny_mod() {
    std::string out = std::string("tiny") + std::string(16, '\0');
    const std::uint16_t sample_words = 256;
    auto sample_header = [](std::uint16_t words, std::uint8_t volume) {
        std::string h(22, '\0');
        h += static_cast<char>(words >> 8);
        h += static_cast<char>(words & 0xFF);
        h += '\0';                         // finetune
        h += static_cast<char>(volume);
        h += std::string("\0\0\0\1", 4);   // no loop
        return h;
    };
    out += sample_header(sample_words, 64);
    for (int i = 0; i < 30; ++i) out += sample_header(0, 0);
    out += '\1';                            // song length
    out += '\x7f';
    out += std::string(128, '\0');          // order table: pattern 0
    out += "M.K.";
    std::string pattern(1024, '\0');
    const std::uint16_t period = 428;
    pattern[0] = static_cast<char>(period >> 8);  // sample 1 (high nibble 0)
    pattern[1] = static_cast<char>(period & 0xFF);
    pattern[2] = static_cast<char>(1 << 4);
    pattern[3 * 16 + 2] = 0x0D;             // pattern break: the song ends
    out += pattern;
    for (int i = 0; i < sample_words * 2; ++i) out += static_cast<char>((i / 16) % 2 ? 100 : -100);
    return out;
}

// Tests that reach the real audio library need a driver that works without
// sound hardware; CTest sets one, a direct run of the test program may not.
inline void ensure_test_audio_driver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

}  // namespace quill::testing_support
