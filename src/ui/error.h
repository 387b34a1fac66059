// The one failure type of the program: a platform message such as "Cannot open file x".
#pragma once

#include <stdexcept>
#include <string>

namespace ui {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The user stopped a long load with Cancel: the command ends where it stands, nothing is shown,
// and what the load would have replaced stays as it was.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelled"; }
};

// The platform's messages, built in one place so that every caller words them alike.
std::string cannotOpenFile(const std::string& name);    // "Cannot open file " + name
std::string cannotCreateFile(const std::string& name);  // "Cannot create file " + name
std::string fileTooLarge(const std::string& name);     // "File too large: " + name
inline constexpr const char* kIndexOutOfBounds = "List index out of bounds";
inline constexpr const char* kLineTooLong = "Line too long";

}  // namespace ui
