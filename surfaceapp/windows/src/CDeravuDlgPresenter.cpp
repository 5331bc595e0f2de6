#include "surfaceapp/windows/CDeravuDlgPresenter.h"

#include "surfaceapp/windows/CDeravuMenus.h"

using namespace DeravuMenus;

void CDeravuDlgPresenter::Init()
{
    for (int32_t page = 1; page < kPageCount; ++page)
        view_.ShowPage(page, false);
    SelectPageAndTab(0);
    SetTrayIcon(kTrayAdd, kTrayIcon, kTrayTooltip);
}

bool CDeravuDlgPresenter::SelectPage(int32_t index)
{
    if (index < 0 || index >= kPageCount || index == visiblePage_)
        return false;
    if (visiblePage_ >= 0)
        view_.ShowPage(visiblePage_, false);
    view_.ShowPage(index, true);
    visiblePage_ = index;
    return true;
}

bool CDeravuDlgPresenter::SelectPageAndTab(int32_t index)
{
    if (!SelectPage(index))
        return false;
    view_.SetTabSelection(index);
    return true;
}

bool CDeravuDlgPresenter::SetTrayIcon(int32_t action, int32_t iconId, const std::string& tip)
{
    if (iconId == trayIcon_ && action != kTrayDelete)
        return true;
    if (!view_.NotifyTray(action, iconId, tip))
        return false;
    trayIcon_ = action == kTrayDelete ? kNoTrayIcon : iconId;
    return true;
}

CDeravuDlgPresenter::CloseAction CDeravuDlgPresenter::OnClose()
{
    if (closeExits_)
        exiting_ = true;
    if (!exiting_) {
        view_.ShowWindow(false);
        return CloseAction::Hide;
    }
    commands_.PromptSaveChanges();
    SetTrayIcon(kTrayDelete, trayIcon_, "");
    commands_.Shutdown();
    return CloseAction::Close;
}

void CDeravuDlgPresenter::OnCommand(int32_t command)
{
    switch (command) {
        case kExit:
            exiting_ = true;
            view_.CloseWindow();
            break;
        case kShowSettings:
            view_.ShowWindow(true);
            break;
        case kAbout:
            commands_.ShowAboutWindow();
            break;
        case kRegistrationPage:
        case kDownloadPage:
            commands_.OpenSupportPage();
            break;
        case kReloadAppSet:
            commands_.ReloadCurrentAppSet();
            break;
        case kToggleRenderWindows:
            commands_.ToggleRenderWindows();
            break;
        case kDumpHierarchy:
        case kDumpHierarchyRaw:
            commands_.DumpSwitchHierarchy(command == kDumpHierarchyRaw);
            break;
        case kTestControls:
            commands_.TestControls();
            break;
        case kToggleBatchedMeter:
            commands_.ToggleBatchedMeterWindow();
            break;
        default:  // the remote LCD update and the edit commands do nothing here
            break;
    }
}
