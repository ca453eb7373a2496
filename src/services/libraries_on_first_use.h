#pragma once
// The digest and archive libraries, loaded at their first use: libzip brings
// OpenSSL's libcrypto and libbz2 with it, and the three, mapped and relocated
// at every start, cost the player's first window several milliseconds, though
// the home screen neither hashes nor opens an archive. Every call into them
// goes through here; the members drop the libraries' prefixes.
//
// Any thread may call. A load that fails throws IoError naming the library
// and what needed it, and the next call tries again.
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zip.h>

#include "platform/shared_library.h"

namespace quill {

#define QUILL_LIBRARY_FUNCTION(member, name) decltype(&::name) member = library.function<decltype(::name)>(#name)

struct Libcrypto {
    platform::SharedLibrary library{"libcrypto.so.3", "computing digests and random identifiers"};
    QUILL_LIBRARY_FUNCTION(md_ctx_new, EVP_MD_CTX_new);
    QUILL_LIBRARY_FUNCTION(md_ctx_free, EVP_MD_CTX_free);
    QUILL_LIBRARY_FUNCTION(digest_init_ex, EVP_DigestInit_ex);
    QUILL_LIBRARY_FUNCTION(digest_update, EVP_DigestUpdate);
    QUILL_LIBRARY_FUNCTION(digest_final_ex, EVP_DigestFinal_ex);
    QUILL_LIBRARY_FUNCTION(sha256, EVP_sha256);
    QUILL_LIBRARY_FUNCTION(rand_bytes, RAND_bytes);
};

struct Libzip {
    platform::SharedLibrary library{"libzip.so.4", "reading and writing ZIP archives"};
    QUILL_LIBRARY_FUNCTION(open, zip_open);
    QUILL_LIBRARY_FUNCTION(close, zip_close);
    QUILL_LIBRARY_FUNCTION(discard, zip_discard);
    QUILL_LIBRARY_FUNCTION(strerror, zip_strerror);
    QUILL_LIBRARY_FUNCTION(error_init_with_code, zip_error_init_with_code);
    QUILL_LIBRARY_FUNCTION(error_strerror, zip_error_strerror);
    QUILL_LIBRARY_FUNCTION(error_fini, zip_error_fini);
    QUILL_LIBRARY_FUNCTION(dir_add, zip_dir_add);
    QUILL_LIBRARY_FUNCTION(file_add, zip_file_add);
    QUILL_LIBRARY_FUNCTION(source_file, zip_source_file);
    QUILL_LIBRARY_FUNCTION(source_free, zip_source_free);
    QUILL_LIBRARY_FUNCTION(set_file_compression, zip_set_file_compression);
    QUILL_LIBRARY_FUNCTION(file_set_dostime, zip_file_set_dostime);
    QUILL_LIBRARY_FUNCTION(file_set_external_attributes, zip_file_set_external_attributes);
    QUILL_LIBRARY_FUNCTION(get_num_entries, zip_get_num_entries);
    QUILL_LIBRARY_FUNCTION(get_name, zip_get_name);
    QUILL_LIBRARY_FUNCTION(stat_index, zip_stat_index);
    QUILL_LIBRARY_FUNCTION(fopen_index, zip_fopen_index);
    QUILL_LIBRARY_FUNCTION(fread, zip_fread);
    QUILL_LIBRARY_FUNCTION(fclose, zip_fclose);
    QUILL_LIBRARY_FUNCTION(file_strerror, zip_file_strerror);
};

#undef QUILL_LIBRARY_FUNCTION

// Loaded by the first call, once.
const Libcrypto& libcrypto();
const Libzip& libzip();

}  // namespace quill
