#include "CDeravuSplashUpdater.h"

void CDeravuSplashUpdater::Update(const char* text, double percent)
{
    lines_.Update(text, percent);
    splash_.Update(text, percent);
}

std::unique_ptr<CProgBarUpdater> CDeravuSplashUpdater::Make()
{
    return std::make_unique<CDeravuSplashUpdater>(TakeSplashTurn());
}
