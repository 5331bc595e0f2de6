// CDOFError: a failure of the workstation client's network steps, carrying
// the text that is logged and shown for it.
#pragma once

#include <stdexcept>
#include <string>

class CDOFError : public std::runtime_error {
public:
    explicit CDOFError(const std::string& text) : std::runtime_error(text) {}
};
