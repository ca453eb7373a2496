/*
 * Function-local statics load each library once and stay unset if construction throws.
 */
#include "services/libraries_on_first_use.h"

namespace quill {

const Libcrypto& libcrypto() {
    static const Libcrypto loaded;
    return loaded;
}

const Libzip& libzip() {
    static const Libzip loaded;
    return loaded;
}

}  // namespace quill
