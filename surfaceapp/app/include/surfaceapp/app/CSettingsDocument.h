// CSettingsDocument: the configuration document as the manager starts and
// stops it: the process's settings table (CDeravuSettings) over
// "Deravu.cfg", created and read with the document, saved by the stop and
// deleted with the document.
#pragma once

#include <cstdint>

#include "surfaceapp/app/CAppComponents.h"

class CSettingsDocument : public CConfigDocument {
public:
    // Creates the settings (logged when there is no configuration folder;
    // loading and saving then do nothing and answer the status).
    CSettingsDocument();
    ~CSettingsDocument() override;
    CSettingsDocument(const CSettingsDocument&) = delete;
    CSettingsDocument& operator=(const CSettingsDocument&) = delete;

    int32_t Load() override;
    int32_t Save() override;

private:
    int32_t created_;
};
