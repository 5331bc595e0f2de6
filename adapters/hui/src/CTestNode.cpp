#include "CTestNode.h"

#include <cstring>
#include <string>

#include "CalderHuiTop.h"
#include "client/KyCallbackArgForms.h"

namespace {

// The longest surface family text read from an attach.
constexpr size_t kFamilyBytes = 64;

// The first text of the attach form: the attaching surface's family.
std::string SurfaceFamily(const void* form)
{
    if (form == nullptr)
        return {};
    const char* text = nullptr;
    std::memcpy(&text, static_cast<const KyTwoTextsForm*>(form)->bytes.data(), sizeof text);
    if (text == nullptr)
        return {};
    const void* end = std::memchr(text, 0, kFamilyBytes);
    return std::string(text, end != nullptr ? size_t(static_cast<const char*>(end) - text) : kFamilyBytes);
}

}  // namespace

void CTestNode::OnCallback(tEVT event, void* first, void*, void*, int32_t&)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    if (event != kEVT_NODE_SurfaceID)
        return;
    const std::string family = SurfaceFamily(first);
    m_top.isZoziviSurface = family == "Zozivi";
    m_top.isR7QVSurface = family == "R7QV";
    m_top.isMosaicSurface = family == "Mosaic";
}
