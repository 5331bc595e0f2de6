#include "protocol/core/KyStringBlob.h"

#include <climits>

#include "protocol/core/CIFFHelper.h"

void MarshalStringToOctetStream(std::vector<uint8_t>& bytes, const tString& text)
{
    bytes.assign(2 * text.size() + 8, 0);
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    helper.WriteWString(text);
    helper.WriteInt(static_cast<int32_t>(kStringBlobMarker));
}

bool UnmarshalStringFromOctetStream(const std::vector<uint8_t>& bytes, tString& text)
{
    text.clear();
    if (bytes.size() > INT32_MAX)
        return false;
    // The stream only reads; CStreamMem takes a writable buffer.
    CIFFHelper::CStreamMem stream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    tString read = helper.ReadWString();
    helper.ReadInt();
    if (helper.Failed())
        return false;
    text = std::move(read);
    return true;
}
