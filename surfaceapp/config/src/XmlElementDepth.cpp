/*
 * Walks the bytes from one '<' to the next with one position and one depth counter, and answers
 * true at the first start tag that takes the depth past the limit. Names are not compared, so any
 * end tag closes one level.
 */
#include "XmlElementDepth.h"

bool XmlElementsNestDeeperThan(std::string_view bytes, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t at = 0;
    // Moves past the next `end`, or to the end of the bytes without one.
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = bytes.find(end, at);
        at = found == std::string_view::npos ? bytes.size() : found + end.size();
    };
    while ((at = bytes.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = bytes.substr(at);
        // Comments and CDATA sections also begin with "<!", so both must be tested before the
        // check that gives up on declarations.
        if (rest.starts_with("<!--")) {
            // Steps over the opener first, so that its own dashes cannot count as part of the
            // closing "-->".
            at += 4;
            skipPast("-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            at += 9;
            skipPast("]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            at += 2;
            skipPast("?>");
            continue;
        }
        if (rest.starts_with("<!"))
            return false;
        // The tag ends at the first '>' outside a quoted attribute value.
        char quote = 0;
        std::size_t end = at + 1;
        for (; end < bytes.size(); ++end) {
            const char c = bytes[end];
            if (quote != 0) {
                // Only the same kind of quote closes the value: in a="it's > b" neither the
                // apostrophe nor the '>' ends the tag.
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (end == bytes.size())
            return false;
        if (rest.starts_with("</")) {
            // A stray end tag at depth 0 would otherwise wrap the unsigned counter.
            if (depth > 0)
                --depth;
        } else if (bytes[end - 1] != '/' && ++depth > limit) {
            // With limit 1, "<a><b>" gets here at b, where the depth becomes 2, while
            // "<a><b/></a>" does not.
            return true;
        }
        at = end + 1;
    }
    return false;
}
