#include "surfaceapp/app/CHeadlessStartup.h"

#include <cmath>
#include <cstdio>

#include "platform/CKyRegistry.h"
#include "surfaceapp/app/AppOutput.h"

void CHeadlessProgress::Update(const char* text, double percent)
{
    if (text != nullptr)
        text_ = text;
    char number[32];
    if (std::nearbyint(percent) == percent)
        std::snprintf(number, sizeof(number), "%.0f%%", percent);
    else
        std::snprintf(number, sizeof(number), "%.1f%%", percent);
    AppNote(std::string(number) + " " + text_);
}

int CHeadlessAlerter::Alert(const std::string& caption, const std::string& detail)
{
    AppNote("Alert: " + caption + "\n\n" + detail + " | answered \"OK\"");
    return kOk;
}

bool IsSplashSuppressed()
{
    const std::string suppress = CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash");
    const bool suppressed = !suppress.empty() && suppress != "0";
    return suppressed && CKyRegistry::FindStringEntry({"Deravu"}, "OverrideSuppressSplash") != "1";
}

void SuppressNextSplash()
{
    CKyRegistry::AddStringEntry({"Deravu"}, "SuppressSplash", "1");
}

std::unique_ptr<CProgBarUpdater> MakeHeadlessProgress()
{
    if (!IsSplashSuppressed())
        SuppressNextSplash();
    return std::make_unique<CHeadlessProgress>();
}
