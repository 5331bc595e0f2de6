// AppPersonality: the numbers that the application family gives the unit
// personalities (its application mode and type). AppPersonalityZozivi is
// the one the registry makes.
#pragma once

#include <cstdint>

class AppPersonality {
public:
    AppPersonality(int32_t appMode, int32_t appType) : appMode_(appMode), appType_(appType) {}
    virtual ~AppPersonality() = default;
    AppPersonality(const AppPersonality&) = delete;
    AppPersonality& operator=(const AppPersonality&) = delete;
    // The three arguments are the caller's; the base does not read them.
    virtual int32_t GetAppMode(int32_t a, int32_t b, int32_t c) const
    {
        (void)a, (void)b, (void)c;
        return appMode_;
    }
    virtual int32_t GetAppType() const { return appType_; }

private:
    const int32_t appMode_;
    const int32_t appType_;
};

class AppPersonalityZozivi : public AppPersonality {
public:
    AppPersonalityZozivi() : AppPersonality(0, 0) {}
    int32_t GetAppMode(int32_t, int32_t, int32_t) const override { return 1; }
    int32_t GetAppType() const override { return 2; }
};
