/*
 * Loads a system library with dlopen and looks up its functions through the one handle kept,
 * turning each failure into an IoError that names the library's use.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include "util/errors.h"

namespace quill::platform {

SharedLibrary::SharedLibrary(std::string file_name, std::string needed_for)
    : _file_name(std::move(file_name)), _needed_for(std::move(needed_for)) {
    // RTLD_NOW binds the library's undefined functions here, so a missing one fails now rather
    // than at a later call.
    _handle = ::dlopen(_file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* reason = ::dlerror();
        throw IoError("The library " + _file_name + ", which " + _needed_for + " needs, could not be loaded (" +
                      (reason ? reason : "no reason was given") + ").");
    }
}

void* SharedLibrary::_symbol(const char* name) const {
    ::dlerror();
    void* found = ::dlsym(_handle, name);
    if (!found)
        throw IoError("The library " + _file_name + ", which " + _needed_for + " needs, has no function " + name +
                      "; another version of it may be installed.");
    return found;
}

}  // namespace quill::platform
