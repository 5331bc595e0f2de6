#include "surfaceapp/app/CRemoteInjectionIndicator.h"

#include <utility>

#include "surfaceapp/app/AppOutput.h"

namespace {

constexpr const char* kPrefix = "Remote injection indicator: ";

// The dialog's text on one line: each run of line breaks becomes one blank.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    return line;
}

}  // namespace

std::string CRemoteInjectionIndicator::ShowLine()
{
    return std::string(kPrefix) + "show \"" + kCaption + "\": " + OneLine(kText);
}

std::string CRemoteInjectionIndicator::HideLine()
{
    return std::string(kPrefix) + "hide";
}

std::string CRemoteInjectionIndicator::CloseLine()
{
    return std::string(kPrefix) + "closed";
}

void CRemoteInjectionIndicator::SetView(View view)
{
    std::lock_guard<std::mutex> held(mutex_);
    view_ = std::move(view);
    if (view_ && shown_)
        view_(true);
}

void CRemoteInjectionIndicator::OnRemoteInjectionChanged(bool remote)
{
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (remote == shown_)
            return;
        shown_ = remote;
        made_ = true;
        if (view_)
            view_(remote);
    }
    AppNote(remote ? ShowLine() : HideLine());
}

void CRemoteInjectionIndicator::Close()
{
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (!made_)
            return;
        made_ = false;
        if (view_ && shown_)
            view_(false);
        shown_ = false;
    }
    AppNote(CloseLine());
}

bool CRemoteInjectionIndicator::IsShown() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return shown_;
}
