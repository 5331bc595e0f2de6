// KyApiText: texts that a client hands to an export, or receives from one,
// in its own text records. The export reads and writes such a record only
// through the record's header (the address the client passes) and the heap
// functions stored there, so the client's data stays on the client's heap.
#pragma once

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

// The UTF-16 text of the client's record, read no further than its size and
// cut at its first 0 unit; empty for a null record or one with no data.
tString KyApiTextIn(const KyStringBuffer* client);

// Stores text and its terminating 0 unit into the client's record through
// the record's own functions. Nothing for a null record or one without heap
// functions.
void KyApiTextOut(KyStringBuffer* client, const tString& text);
