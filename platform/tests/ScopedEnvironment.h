// Test fixtures that change the process environment for one scope and put
// it back however the scope ends (an assertion that returns early included).
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets (or, with null, clears) one environment variable for the life of the
// object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = ::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The local time zone (TZ) for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : tz_("TZ", zone) { ::tzset(); }

    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // Members go in reverse order: tz_ puts TZ back, then reload_ applies it.
    struct Reload {
        Reload() = default;
        ~Reload() { ::tzset(); }
        Reload(const Reload&) = delete;
        Reload& operator=(const Reload&) = delete;
    };

    Reload reload_;
    ScopedEnvironment tz_;
};
