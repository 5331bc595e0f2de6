#include "CCommandRowTable.h"

#include <algorithm>

#include "platform/QLSLog.h"
#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

void CCommandRowTable::Fill(int32_t count, const RowReader& read)
{
    count_ = std::max(count, 0);
    protocolCommands_ = 0;
    rows_.clear();
    const int32_t shown = std::min(count_, kRows);
    for (int32_t position = 0; position < shown; ++position) {
        rows_.push_back(read(position));
        if (rows_.back().kind == CCommandEditorTexts::kProtocolKind)
            ++protocolCommands_;
    }
    current_ = rows_.empty() ? -1 : 0;
}

const CCommandRowTable::Row* CCommandRowTable::RowAt(int32_t row) const
{
    return row >= 0 && row < RowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

CCommandRowTable::Row* CCommandRowTable::MutableRowAt(int32_t row)
{
    return row >= 0 && row < RowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

bool CCommandRowTable::SetCurrentRow(int32_t row)
{
    if (RowAt(row) == nullptr)
        return false;
    current_ = row;
    return true;
}

int32_t CCommandRowTable::InsertionRow() const
{
    const int32_t row = current_ + 1;
    if (row >= kRows) {
        QLS::Log(QLS::kTags<QLS::kWarning>, "Command not added after row %d: the editor lists %d rows", current_,
                 kRows);
        return -1;
    }
    return row;
}

int32_t CCommandRowTable::FirstPage() const
{
    return rows_.empty() ? CCommandEditorTexts::kNoPage : CCommandEditorTexts::PageOfKind(rows_.front().kind);
}
