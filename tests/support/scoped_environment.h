#pragma once
// Environment variables set for one test and put back afterwards.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quill::testing_support {

class ScopedEnvironment {
public:
    // Sets the variable, or removes it for nothing; the first change of a
    // name remembers what it was.
    ScopedEnvironment& set(const std::string& name, const std::optional<std::string>& value) {
        if (!_saved.contains(name)) {
            const char* old = std::getenv(name.c_str());
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
        return *this;
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace quill::testing_support
