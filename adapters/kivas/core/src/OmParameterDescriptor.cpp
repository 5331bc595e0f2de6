#include "adapters/kivas/core/OmParameterDescriptor.h"

#include "adapters/kivas/core/KivasText.h"

void OmParameterDescriptor::Reset()
{
    pageKind = kOmPageUnknown;
    parameterId = -1;
    path_ = detail_ = extra_ = u"*";
    firstNumber = secondNumber = 0.0f;
    pathFields_ = FieldCache{};
    detailFields_ = FieldCache{};
    extraFields_ = FieldCache{};
}

void OmParameterDescriptor::SetPath(std::u16string path)
{
    path_ = std::move(path);
    pathFields_ = FieldCache{};
}

void OmParameterDescriptor::SetDetail(std::u16string detail)
{
    detail_ = std::move(detail);
    detailFields_ = FieldCache{};
}

void OmParameterDescriptor::SetExtra(std::u16string extra)
{
    extra_ = std::move(extra);
    extraFields_ = FieldCache{};
}

void OmParameterDescriptor::ParsePage()
{
    if (pageKind != kOmPageUnknown)
        return;
    static constexpr std::u16string_view kPages[] = {u"Mixer", u"Editor", u"Monitor", u"Machines"};
    const std::u16string page = GetPathField(0);
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (page == kPages[kind]) {
            pageKind = kind;
            return;
        }
    }
}

std::u16string OmParameterDescriptor::GetPathField(uint32_t n)
{
    return GetField(path_, pathFields_, n);
}

std::u16string OmParameterDescriptor::GetDetailField(uint32_t n)
{
    return GetField(detail_, detailFields_, n);
}

std::u16string OmParameterDescriptor::GetExtraField(uint32_t n)
{
    return GetField(extra_, extraFields_, n);
}

int32_t OmParameterDescriptor::GetChannelNumber()
{
    return KivasLeadingNumber(GetPathField(1));
}

std::u16string OmParameterDescriptor::GetField(const std::u16string& text, FieldCache& cache, uint32_t n)
{
    if (n >= kFields)
        n = kFields - 1;
    while (cache.count <= n) {
        size_t start = text.find_first_not_of(u'|', cache.next);
        if (start == std::u16string::npos)
            return {};
        size_t end = text.find(u'|', start);
        if (end == std::u16string::npos)
            end = text.size();
        cache.fields[cache.count] = KivasTrimmed(std::u16string_view(text).substr(start, end - start));
        cache.next = end < text.size() ? end + 1 : end;
        ++cache.count;
    }
    return cache.fields[n];
}
