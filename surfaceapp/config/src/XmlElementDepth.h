// XmlElementsNestDeeperThan: how deep a document's elements nest, judged
// from its bytes before any parse.
#pragma once

#include <cstddef>
#include <string_view>

// Whether the elements of the document in bytes nest deeper than limit (the
// root counted as 1), read from its markup alone: comments, CDATA sections,
// processing instructions and quoted attribute values are passed over, an
// empty-element tag opens nothing. Counting stops, answering false, at a
// declaration ("<!" other than a comment or a CDATA section), which the
// reader refuses anyway, and at a tag left open at the end of the bytes.
bool XmlElementsNestDeeperThan(std::string_view bytes, std::size_t limit);
