// The test peer's shared value tables: made by the "table" command and
// registered in the process's table registry, which a processor node sends
// to every surface node that attaches to it.
#include "platform/KyText.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

// The owner under which the peer registers its tables.
constexpr char16_t kTableSource[] = u"razevpeer";

}  // namespace

// table TUID int|float SIZE [START END] [range]: a table of SIZE entries,
// interpolated from START to END (floats with two decimals) when they are
// given; with "range" it is described by its ends instead of its entries.
void PeerSession::AddTable(const Words& words, JsonLine& result)
{
    const std::string& type = words[2];
    const bool range = words.back() == "range";
    const size_t numbers = words.size() - (range ? 4 : 3);  // SIZE, and START END when given
    int64_t size = 0, start = 0, end = 0;
    if (!Number(words[3], size, result) ||
        (numbers == 3 && (!Number(words[4], start, result) || !Number(words[5], end, result))))
        return;
    if ((type != "int" && type != "float") || size < 1 || size > UINT16_MAX || (numbers != 1 && numbers != 3)) {
        result.Add("error", "usage: table TUID int|float SIZE [START END] [range]");
        return;
    }
    auto table = std::make_unique<KyPrimitiveTableLegacy>();
    table->Record().SetTableTUID(KyWideString(words[1]));
    const bool isFloat = type == "float";
    int32_t status = table->Initialize(isFloat ? kTYP_Float : kTYP_Integer, static_cast<uint16_t>(size));
    if (status == 0 && numbers == 3) {
        status = isFloat ? table->LoadValueTableInterpolated(static_cast<float>(start), static_cast<float>(end), 2)
                         : table->LoadValueTableInterpolated(static_cast<int32_t>(start), static_cast<int32_t>(end));
    }
    if (status == 0) {
        table->Record().SetFlag(KyPrimitiveTableRecord::kRangeDefined, range);
        table->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
        status = KyTableManagerLegacy::GetInstance().Registry().AddReceivedTable(KyWideString(words[1]), table.get(),
                                                                                 kTableSource);
    }
    if (status == 0) {
        // The session's own use: the registry giving its use back never
        // destroys a table the session still owns.
        table->Record().AddRef();
        tables_.push_back(std::move(table));
    }
    result.Add("status", status);
}

void PeerSession::DropTables()
{
    if (!tables_.empty())
        KyTableManagerLegacy::GetInstance().Registry().RemoveTablesFromSource(kTableSource);
}

}  // namespace RazevPeer
