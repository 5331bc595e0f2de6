// What a headless surface application shows in place of its splash and
// message boxes: a line per progress report ("5% Starting distributed object
// system..."), and the alerter's question logged and answered "OK". The
// splash setting is kept as with a display: the first start leaves
// "SuppressSplash"="1" behind, unless "OverrideSuppressSplash" is "1".
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/runtime/CAppHooks.h"

class CHeadlessProgress : public CProgBarUpdater {
public:
    void Update(const char* text, double percent) override;

private:
    std::string text_;
};

class CHeadlessAlerter : public CAlerter {
public:
    int Alert(const std::string& caption, const std::string& detail) override;
};

// A start's turn at the splash: whether the settings suppress it; when they
// do not, writes "SuppressSplash"="1" under "Deravu" for the next start.
bool TakeSplashTurn();
// The progress display of a start: the splash test, then (when the splash
// would show) the setting that suppresses it on the next start.
std::unique_ptr<CProgBarUpdater> MakeHeadlessProgress();
