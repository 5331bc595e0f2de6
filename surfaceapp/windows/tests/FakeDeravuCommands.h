// Test helper: the application's side of the main window, recording each
// command it was given.
#pragma once

#include <string>
#include <vector>

#include "surfaceapp/windows/CDeravuDlgPresenter.h"

class FakeDeravuCommands : public CDeravuCommands {
public:
    void DumpSwitchHierarchy(bool raw) override { calls.push_back(raw ? "dump raw" : "dump"); }
    void ToggleRenderWindows() override { calls.push_back("render windows"); }
    void ReloadCurrentAppSet() override { calls.push_back("reload"); }
    void ToggleBatchedMeterWindow() override { calls.push_back("batched meters"); }
    void TestControls() override { calls.push_back("test controls"); }
    void ShowAboutWindow() override { calls.push_back("about"); }
    void OpenSupportPage() override { calls.push_back("support page"); }
    void PromptSaveChanges() override { calls.push_back("prompt save"); }
    void Shutdown() override { calls.push_back("shutdown"); }

    std::vector<std::string> calls;
};
