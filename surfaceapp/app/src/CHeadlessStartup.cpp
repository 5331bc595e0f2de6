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

bool TakeSplashTurn()
{
    const std::string suppress = CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash");
    const bool suppressed = !suppress.empty() && suppress != "0" &&
                            CKyRegistry::FindStringEntry({"Deravu"}, "OverrideSuppressSplash") != "1";
    if (!suppressed)
        CKyRegistry::AddStringEntry({"Deravu"}, "SuppressSplash", "1");
    return suppressed;
}

std::unique_ptr<CProgBarUpdater> MakeHeadlessProgress()
{
    TakeSplashTurn();
    return std::make_unique<CHeadlessProgress>();
}
