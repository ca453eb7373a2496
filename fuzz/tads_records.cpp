// The TADS creator's outside input: one record of the project file, read as
// each of the item kinds (and written back and read again, which must give the
// same record), and the TADS compiler's printed messages.
#include <nlohmann/json.hpp>

#include "creator_ui/tads/build_diagnostics.h"
#include "creator_ui/tads/model.h"
#include "fuzz_support.h"
#include "util/errors.h"

namespace {

using namespace quill::creator_ui::tads;

template <class Record>
void read_as(const nlohmann::ordered_json& object) {
    try {
        const Record record = record_from_json<Record>(object);
        if (!(record_from_json<Record>(record_to_json(record)) == record)) std::abort();
    } catch (const quill::ValueError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = quill_fuzz::as_text(data, size);
    (void)parse_t3make_output(input);

    const auto object = nlohmann::ordered_json::parse(input, nullptr, false);
    if (!object.is_object()) return 0;
    read_as<TadsRoom>(object);
    read_as<TadsObject>(object);
    read_as<TadsActor>(object);
    read_as<TadsTopic>(object);
    read_as<TadsDoor>(object);
    read_as<TadsEvent>(object);
    read_as<TadsVariable>(object);
    read_as<TadsVerb>(object);
    read_as<TadsInteraction>(object);
    read_as<TadsGiveRule>(object);
    read_as<TadsEnding>(object);
    return 0;
}
