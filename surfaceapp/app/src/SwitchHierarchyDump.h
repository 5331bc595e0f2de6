// The switch hierarchy dump: the listing of a node's switch hierarchy as
// lines, sorted ignoring case, and its text file, named after the
// application and written in the program's folder (the settings folder
// when the program's folder cannot be written), one CR LF line per node.
#pragma once

#include <string>
#include <vector>

#include "client/KyText.h"

class CHierarchyNode;

namespace SwitchHierarchyDump {

// The file name's ends and the name used for an application without one.
inline constexpr const char* kNormalSuffix = "_SwitchHierarchy.txt";
inline constexpr const char* kRawSuffix = "_SwitchHierarchyRaw.txt";
inline constexpr const char* kUnknownApplication = "Unknown";

// One line per node, depth first, parents before children. A node with
// children lists its path; a leaf its path when the path holds no '/',
// else (raw) the path, "\t\t(", its text and ")", or (normal) the path up to
// its last '/' and the text with each line feed made a blank.
std::vector<tString> ListLines(const CHierarchyNode& root, bool raw);
// Sorts ascending by the upper-cased characters' 16-bit values; a line that
// begins another comes first.
void SortIgnoringCase(std::vector<tString>& lines);
// True when a comes before b in that order.
bool LessIgnoringCase(const tString& a, const tString& b);

// The file name for the application: its name ("Unknown" when empty) and
// the suffix, made safe as a file name of one folder.
std::string FileName(const tString& application, bool raw);
// The program's folder when it can be written, else the settings folder
// (created); ends with '/'; empty when neither can be had.
std::string Folder();
// Creates or truncates the file and writes each line as UTF-8 followed by
// CR LF. False when the file could not be written.
bool WriteLines(const std::string& path, const std::vector<tString>& lines);

// Under the global application lock: the focused node's hierarchy written
// into the folder (ending with '/') under the name of the node's
// application (CQV2NodeInfo::GetNodeName with no flags). Nothing without a
// node manager or a focused node. The path written, empty when none was.
std::string DumpFocused(bool raw, const std::string& folder);

}  // namespace SwitchHierarchyDump
