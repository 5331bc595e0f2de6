// ApplicationFileName: the one way a file name is made from an application
// name that arrived over the network, so that no such name leads out of the
// folder the file is looked for in.
#pragma once

#include <string>

// The name with the extension (".xml") appended: every character that could
// lead out of the folder ('/', '\', control characters) becomes '_', and a
// name that would still be "." or ".." gets a '_' in front. Never empty.
std::string ApplicationFileName(const std::string& applicationName, const std::string& extension);
