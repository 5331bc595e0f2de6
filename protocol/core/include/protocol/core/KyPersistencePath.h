// Persistence paths: the "/"-separated names by which objects are addressed
// inside a node. No escaping: every "/" separates, empty components stay.
#pragma once

#include <vector>

#include "platform/TString.h"

// Appends "/" and the name to text; true.
bool BuildPrefixedName(tString& text, const tString& name);
// The text before the first "/" and true; false (first untouched) when the
// path holds no "/".
bool FirstPathComponent(const tString& path, tString& first);
// For each "/" from the left the part of the path before it, then the whole
// path ("A/B/C" gives A, A/B, A/B/C); true.
bool SplitPathPrefixes(const tString& path, std::vector<tString>& prefixes);
// The components between the "/" characters ("A/B/C" gives A, B, C; "/A"
// gives an empty text first); true.
bool SplitPathComponents(const tString& path, std::vector<tString>& components);
// A path whose first component is exactly "*" gets ownId in its place
// ("*/A" gives ownId + "/A"); any other path, and one without "/", stays.
// True.
bool ExpandOwnPersistencePath(tString& path, const tString& ownId);
