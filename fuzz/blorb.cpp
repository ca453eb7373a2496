// The Blorb reader and the registry's Blorb format detection, on a file of
// the input's bytes.
#include "adapters/registry.h"
#include "fuzz_support.h"
#include "services/blorb.h"

// Puts the input on disk because both entry points take a path, then asks the reader for a small
// fixed range of resources and sounds; only BlorbError counts as an expected refusal, so other
// exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = quill_fuzz::fresh_folder("blorb");
    const std::filesystem::path path = folder / "story.gblorb";
    quill_fuzz::write_file(path, quill_fuzz::as_text(data, size));

    (void)quill::detect_blorb_format(path);
    try {
        quill::BlorbFile blorb(path);
        for (const char* usage : {"Snd ", "Pict", "Exec", "Data"}) {
            for (long long number = 0; number < 8; ++number) {
                // Caught per lookup, so one refused number does not end the 32 tries (4 usages, 8
                // numbers).
                try {
                    (void)blorb.resource(usage, number);
                } catch (const quill::BlorbError&) {
                }
            }
        }
        // The cache lies inside the folder fresh_folder empties, so no input meets sounds
        // extracted for an earlier one.
        for (long long number = 0; number < 4; ++number) {
            try {
                (void)blorb.extract_sound(number, folder / "cache");
            } catch (const quill::BlorbError&) {
            }
        }
    } catch (const quill::BlorbError&) {
    }
    return 0;
}
