// CleanCounterText: the transport counters as the display shows them: the
// blanks around and inside a timecode's colon groups and a trailing
// fraction dropped; a text under 10 characters kept as it came.
#pragma once

#include <string>

std::string CleanCounterText(const std::string& text);
