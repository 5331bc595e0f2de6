// CSoftkeyEditorViewBase: the base of every soft-key page, with the
// operations through which the soft-key editor drives any of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TString.h"
#include "surfaceapp/draw/CQDView.h"

class CSoftkeyEditorViewBase : public CQDView {
public:
    // A key other than -1 is read again and redrawn; -1 shows page.
    virtual void UpdateKeyOrPage(int32_t key, int32_t page)
    {
        if (key != -1) {
            UpdateKey(key);
            RedrawKey(key);
        } else {
            SetPage(page);
            Refresh();
        }
    }
    virtual void SetPage(int32_t page) = 0;
    // Reads everything again from the document.
    virtual void Refresh() = 0;
    // Reads one key again from the document.
    virtual void UpdateKey(int32_t key) = 0;
    virtual void Reserved() {}
    // Marks the key's area for drawing.
    virtual void RedrawKey(int32_t key) = 0;
    virtual void SelectKey(int32_t key) = 0;
    virtual int32_t GetSelectedKey() = 0;
    // The selected key's label; in edit mode written into the document too.
    virtual void SetSelectedKeyText(const tString& text) = 0;
    virtual void SetSelectedKeyText(const std::string& text) = 0;
    virtual void SetSelectedKeyFont(const std::string& face) = 0;
    virtual void SetSelectedKeyFontSize(uint16_t size) = 0;
    virtual void SetSelectedKeyIcon(const std::string& iconPath, const std::string& fileName) = 0;
};
