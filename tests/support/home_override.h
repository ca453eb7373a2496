#pragma once
// Sets HOME for one test and puts the old value back.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quill::testing_support {

class HomeOverride {
public:
    explicit HomeOverride(const std::filesystem::path& home) {
        if (const char* old = std::getenv("HOME")) _old = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeOverride() {
        if (_old) setenv("HOME", _old->c_str(), 1);
        else unsetenv("HOME");
    }
    HomeOverride(const HomeOverride&) = delete;
    HomeOverride& operator=(const HomeOverride&) = delete;

private:
    std::optional<std::string> _old;
};

}  // namespace quill::testing_support
