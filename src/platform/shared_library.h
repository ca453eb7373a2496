#pragma once
// A library of the system loaded when it is first needed instead of when the
// program starts. The network library and the audio library bring dozens of
// libraries of their own, which every start would load and relocate, though
// the home screen uses neither: they are loaded at the first transfer and the
// first sound. A library once loaded stays for the life of the process.
//
// Any thread may load one; two loading the same library get the same handle.
#include <string>

namespace quill::platform {

class SharedLibrary {
public:
    // Loads the library by its file name (its soname, such as
    // "libcurl.so.4"). Throws IoError, naming the library and what it is
    // needed for, when it cannot be loaded.
    SharedLibrary(std::string file_name, std::string needed_for);

    // The library's function of that name, as a pointer of the type given.
    // Throws IoError when the library has no such function.
    template <typename Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(_symbol(name));
    }

private:
    void* _symbol(const char* name) const;

    std::string _file_name;
    std::string _needed_for;
    void* _handle = nullptr;
};

}  // namespace quill::platform
