/*
 * Builds a ZIP archive with libzip from files on disk. Members are first checked and registered
 * one by one with their time and mode; file contents are read and the archive written only at the
 * final close. Until that close succeeds, a smart pointer owns the handle, so an exception on the
 * way drops the pending work. An empty list never reaches libzip and writes a fixed record
 * instead.
 */
#include "services/zip_writer.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "services/libraries_on_first_use.h"
#include "util/errors.h"
#include "util/json_file.h"

namespace quill::zip {
namespace fs = std::filesystem;

namespace {

// Discarding frees the handle without writing the pending changes, which is why write_zip can
// throw at any step and leave the target as it was.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { libzip().discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscarder>;

// The end-of-central-directory record alone: libzip writes no file at all
// for an archive without members.
constexpr std::string_view EMPTY_ARCHIVE{"PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22};

std::string failure(const fs::path& archive, std::string_view reason) {
    return "The archive " + archive.string() + " could not be written: " + std::string(reason) + ".";
}

// The DOS time and date of a modification time, in local time, held to the
// range the format can store.
std::pair<std::uint16_t, std::uint16_t> dos_time_and_date(fs::file_time_type when) {
    const auto system = std::chrono::file_clock::to_sys(when);
    const std::time_t seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count());
    std::tm local{};
    // A time that cannot be converted is given the year 1979, so the clamp below turns it into the
    // start of 1980.
    if (!localtime_r(&seconds, &local)) local.tm_year = ZIP_FIRST_YEAR - 1900 - 1;
    int year = local.tm_year + 1900;
    int month = local.tm_mon + 1, day = local.tm_mday, hour = local.tm_hour, minute = local.tm_min,
        second = local.tm_sec;
    if (year < ZIP_FIRST_YEAR) {
        year = ZIP_FIRST_YEAR, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    } else if (year > ZIP_LAST_YEAR) {
        // Seconds are stored halved in five bits, so 58 is the last even second of the minute.
        year = ZIP_LAST_YEAR, month = 12, day = 31, hour = 23, minute = 59, second = 58;
    }
    // 13:45:31 packs as 13 << 11 | 45 << 5 | 15 = 28079; the odd second is lost. The date 5 March
    // 2024 packs as 44 << 9 | 3 << 5 | 5 = 22629.
    const auto time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
    const auto date = static_cast<std::uint16_t>((year - ZIP_FIRST_YEAR) << 9 | month << 5 | day);
    return {time, date};
}

}  // namespace

void write_zip(const fs::path& archive, const std::vector<ZipMember>& members) {
    if (members.empty()) {
        write_file_atomic(archive, EMPTY_ARCHIVE, ".part");
        return;
    }

    int code = 0;
    Archive za(libzip().open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za) {
        // There is no archive handle to ask after a failed open, so the message is built from the
        // code. It is copied before error_fini, which may free the text.
        zip_error_t error;
        libzip().error_init_with_code(&error, code);
        const std::string reason = libzip().error_strerror(&error);
        libzip().error_fini(&error);
        throw IoError(failure(archive, reason));
    }

    for (const ZipMember& member : members) {
        std::error_code ec;
        const fs::file_status status = fs::status(member.file, ec);
        // The name alone decides the kind of member; the checks below make the file on disk agree
        // with it.
        const bool folder = member.name.ends_with('/');
        if (ec || !fs::exists(status) || (!folder && !fs::is_regular_file(status)))
            throw IoError(failure(archive, "the file " + member.file.string() + " is missing or not a regular file"));
        // Unpacked, such a member would be a folder and its data lost.
        if (folder && !fs::is_directory(status))
            throw IoError(failure(archive, "the member " + member.name + " names a folder, but " +
                                               member.file.string() + " is not one"));
        const fs::file_time_type modified = fs::last_write_time(member.file, ec);
        if (ec)
            throw IoError(failure(archive, "the file " + member.file.string() + " could not be read: " + ec.message()));

        zip_int64_t index = -1;
        if (folder) {
            // libzip adds the trailing "/" itself.
            const std::string name = member.name.substr(0, member.name.size() - 1);
            index = libzip().dir_add(za.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // Start 0 and length -1 take the whole file.
            zip_source_t* source = libzip().source_file(za.get(), member.file.c_str(), 0, -1);
            if (!source) throw IoError(failure(archive, libzip().strerror(za.get())));
            // Without the overwrite flag libzip refuses a name already in the archive, so a
            // duplicate member ends in the exception below.
            index = libzip().file_add(za.get(), member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // A successful file_add takes over the source; after a failed one it is still ours to
            // free.
            if (index < 0) libzip().source_free(source);
        }
        if (index < 0)
            throw IoError(
                failure(archive, "the member " + member.name + " could not be added (" + libzip().strerror(za.get()) + ")"));
        const auto at = static_cast<zip_uint64_t>(index);
        const auto [time, date] = dos_time_and_date(modified);
        // File-type bits with the permissions, as Unix archivers store them.
        const unsigned type = folder ? 0040000u : 0100000u;
        // The Unix mode goes in the upper 16 bits of the attributes: a regular file with
        // permissions 0644 has mode 0100644, stored as 0x81A40000.
        const auto mode = static_cast<zip_uint32_t>(type | (static_cast<unsigned>(status.permissions()) & 07777u));
        // Folders have no data, so the compression call is skipped for them.
        if ((!folder && libzip().set_file_compression(za.get(), at, ZIP_CM_DEFLATE, 0) != 0) ||
            libzip().file_set_dostime(za.get(), at, time, date, 0) != 0 ||
            libzip().file_set_external_attributes(za.get(), at, 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
            throw IoError(failure(archive, libzip().strerror(za.get())));
    }

    // The members' files are read here, into a temporary sibling that then
    // takes the archive's name.
    if (libzip().close(za.get()) != 0) throw IoError(failure(archive, libzip().strerror(za.get())));
    // A successful close has already freed the handle; without the release it would be discarded a
    // second time.
    za.release();
}

}  // namespace quill::zip
