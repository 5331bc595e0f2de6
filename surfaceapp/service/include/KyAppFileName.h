// KyAppFileName: the one way a file name is made from an application name
// that arrived over the network, so that no such name leads out of the folder
// the file is looked for in.
#pragma once

#include <string>

#include "platform/TString.h"

// The longest file name the file systems take, in bytes.
inline constexpr size_t kKyMaxFileNameBytes = 255;

// The application name (as UTF-8) followed by the extension (".xml"), or an
// empty text when the name cannot name a file of one folder: empty, "." or
// "..", holding a folder separator ('/' or '\'), a NUL or another control
// character, or too long for a file name.
std::string KyAppFileName(const tString& application, const std::string& extension);
