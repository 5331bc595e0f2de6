#include "SwitchHierarchyDump.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/KyFileTree.h"
#include "platform/KyProgramFolder.h"
#include "platform/KySettingsFolder.h"
#include "platform/KyText.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/service/include/ApplicationFileName.h"

namespace SwitchHierarchyDump {

namespace {

// The upper case of one UTF-16 unit for the scripts with simple one-to-one
// case pairs: Latin (basic, Latin-1, Extended-A), Greek and Cyrillic.
char16_t UpperUnit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 0x20);
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return char16_t(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 0x50);
    // Latin Extended-A pairs an upper-case letter with the lower-case one
    // after it, in two runs.
    const bool evenPairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenPairs && (c % 2) == 1) || (oddPairs && (c % 2) == 0))
        return char16_t(c - 1);
    return c;
}

void AddLines(const CHierarchyNode& node, bool raw, std::vector<tString>& lines)
{
    const tString& path = node.GetPath();
    if (node.GetChildCount() > 0) {
        lines.push_back(path);
        for (size_t i = 0; i < node.GetChildCount(); ++i)
            AddLines(*node.GetChild(i), raw, lines);
        return;
    }
    const size_t slash = path.rfind(u'/');
    if (slash == tString::npos) {
        lines.push_back(path);
    } else if (raw) {
        lines.push_back(path + u"\t\t(" + node.GetName() + u")");
    } else {
        tString text = node.GetName();
        std::replace(text.begin(), text.end(), u'\n', u' ');
        lines.push_back(path.substr(0, slash + 1) + text);
    }
}

bool Writable(const std::string& folder)
{
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::vector<tString> ListLines(const CHierarchyNode& root, bool raw)
{
    std::vector<tString> lines;
    AddLines(root, raw, lines);
    SortIgnoringCase(lines);
    return lines;
}

bool LessIgnoringCase(const tString& a, const tString& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return UpperUnit(x) < UpperUnit(y); });
}

void SortIgnoringCase(std::vector<tString>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), LessIgnoringCase);
}

std::string FileName(const tString& application, bool raw)
{
    std::string name = KyNarrowString(application);
    if (name.empty())
        name = kUnknownApplication;
    return ApplicationFileName(name, raw ? kRawSuffix : kNormalSuffix);
}

std::string Folder()
{
    const std::string program = KyGetProgramFolderPath();
    if (Writable(program))
        return program;
    std::string settings = KyGetSettingsFolder();
    if (settings.empty() || CreateFolderTree(settings) != 0 || !Writable(settings))
        return {};
    if (settings.back() != '/')
        settings += '/';
    return settings;
}

bool WriteLines(const std::string& path, const std::vector<tString>& lines)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (file == nullptr)
        return false;
    bool written = true;
    for (const tString& line : lines) {
        const std::string text = KyNarrowString(line) + "\r\n";
        written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && written;
    }
    return std::fflush(file.get()) == 0 && written;
}

std::string DumpFocused(bool raw, const std::string& folder)
{
    // Held for the walk, the sort and the write: the hierarchy cannot
    // change meanwhile.
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* nodes = CKyNodeManager::Instance();
    CKyNodeQV2* node = nodes != nullptr ? nodes->GetFocusedNode() : nullptr;
    if (node == nullptr || folder.empty())
        return {};
    const std::vector<tString> lines = ListLines(node->SwitchHierarchy(), raw);
    tString application;
    CQV2NodeInfo().GetNodeName(application, 0);
    const std::string path = folder + FileName(application, raw);
    return WriteLines(path, lines) ? path : std::string();
}

}  // namespace SwitchHierarchyDump
