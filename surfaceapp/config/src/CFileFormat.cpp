/*
 * Steps from element to element for callers with no use for the text nodes between them, and hands
 * out element text as a tString, left untouched when there is none.
 */
#include "surfaceapp/config/CFileFormat.h"

CFileFormat::~CFileFormat() = default;

bool CFileFormat::ReadElementText(tString& text)
{
    XmlText read;
    if (!ReadElementText(read))
        return false;
    text = XmlTextToWString(read);
    return true;
}

tString CFileFormat::ReadFirstChildSkippingText()
{
    tString name = ReadFirstChild();
    while (name == kTextNodeName)
        name = ReadNextSibling();
    return name;
}

tString CFileFormat::ReadNextSiblingSkippingText()
{
    tString name = ReadNextSibling();
    while (name == kTextNodeName)
        name = ReadNextSibling();
    return name;
}
