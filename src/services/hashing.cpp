/*
 * Computes SHA-256 digests as lowercase hex, for bytes in memory or for a file read piece by
 * piece, so that large files need little memory. Both functions feed one DigestContext, which must
 * be updated before hex ends it. The libcrypto functions are reached through a table and not
 * called directly.
 */
#include "services/hashing.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "services/libraries_on_first_use.h"
#include "util/errors.h"

namespace quill {
namespace {

struct DigestContext {
    DigestContext() : ctx(libcrypto().md_ctx_new()) {
        if (!ctx || libcrypto().digest_init_ex(ctx, libcrypto().sha256(), nullptr) != 1) {
            // The destructor does not run when a constructor throws, so the context is freed here
            // by hand.
            libcrypto().md_ctx_free(ctx);
            throw Error("The SHA-256 digest could not be prepared.");
        }
    }
    ~DigestContext() { libcrypto().md_ctx_free(ctx); }
    // A copy would free the same context twice.
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void update(const void* data, std::size_t size) {
        if (libcrypto().digest_update(ctx, data, size) != 1) throw Error("The SHA-256 digest could not be computed.");
    }

    // Finishes the digest, so it is called once and last. The 32 bytes of SHA-256 give 64
    // characters.
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (libcrypto().digest_final_ex(ctx, digest, &size) != 1) throw Error("The SHA-256 digest could not be computed.");
        static const char DIGITS[] = "0123456789abcdef";
        std::string out;
        out.reserve(size * 2);
        for (unsigned int i = 0; i < size; ++i) {
            // The high half comes first: byte 0xA7 becomes "a7".
            out.push_back(DIGITS[digest[i] >> 4]);
            out.push_back(DIGITS[digest[i] & 0x0F]);
        }
        return out;
    }

    EVP_MD_CTX* ctx;
};

std::string reason(int err) { return std::generic_category().message(err); }

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    DigestContext context;
    context.update(bytes.data(), bytes.size());
    return context.hex();
}

std::string sha256_file_hex(const std::filesystem::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw IoError("The file " + path.string() + " could not be read: " + reason(errno) + ".");
    DigestContext context;
    std::vector<char> piece(1 << 16);
    while (true) {
        std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        if (got > 0) context.update(piece.data(), got);
        // A short read means the end or an error, and only ferror tells which. A file of exactly
        // 65536 bytes takes a second read, which returns 0.
        if (got < piece.size()) {
            if (std::ferror(file.get())) {
                throw IoError("The file " + path.string() + " could not be read: " + reason(errno) + ".");
            }
            break;
        }
    }
    return context.hex();
}

}  // namespace quill
