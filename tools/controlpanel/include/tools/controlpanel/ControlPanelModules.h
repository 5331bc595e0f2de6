// ControlPanelModules: the page modules of the control panel, loaded from
// the paths stored under ControlPanel\PageModules and held from Load to
// Free (or the object's end), with the AddPages each one exports.
#pragma once

#include <string>
#include <vector>

#include "tools/controlpanel/ControlSheet.h"

class ControlPanelModules {
public:
    ControlPanelModules() = default;
    ~ControlPanelModules() { Free(); }
    ControlPanelModules(const ControlPanelModules&) = delete;
    ControlPanelModules& operator=(const ControlPanelModules&) = delete;

    // Loads every stored module, in the store's order of value names; a
    // module that cannot be loaded is left out, one without AddPages is
    // held but adds no page. The AddPages list is made again each time.
    void Load();
    // Lets the modules go, in load order.
    void Free();

    const std::vector<ControlSheetAddPages>& AddPagesFunctions() const { return addPages_; }
    size_t ModuleCount() const { return handles_.size(); }

private:
    std::vector<void*> handles_;
    std::vector<ControlSheetAddPages> addPages_;
};
