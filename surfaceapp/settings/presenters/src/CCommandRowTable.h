// CCommandRowTable: the soft-key command editor's rows: kind, summary and
// switch path of at most the first 20 commands of the edited key, the
// current row, and where Add may insert a command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCommandRowTable {
public:
    static constexpr int32_t kRows = 20;

    struct Row {
        int32_t kind = 0;
        std::u16string summary;
        std::u16string switchPath;  // protocol commands only
    };
    // Reads the command at a position of the key's list.
    using RowReader = std::function<Row(int32_t position)>;

    // Takes the key's command count (negative counts as 0) and reads rows 0
    // to min(count, kRows) - 1; the current row becomes 0, or -1 without rows.
    void Fill(int32_t count, const RowReader& read);

    int32_t CommandCount() const { return count_; }
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t ProtocolCommands() const { return protocolCommands_; }
    // Null outside the rows.
    const Row* RowAt(int32_t row) const;
    Row* MutableRowAt(int32_t row);

    int32_t CurrentRow() const { return current_; }
    // False (nothing changed) for a row outside the list.
    bool SetCurrentRow(int32_t row);

    // The row a new command goes to: after the current row, 0 without one;
    // -1 (logged) when that row would lie beyond the table.
    int32_t InsertionRow() const;
    // The kind page of row 0; kNoPage without rows.
    int32_t FirstPage() const;

private:
    std::vector<Row> rows_;
    int32_t count_ = 0;
    int32_t protocolCommands_ = 0;
    int32_t current_ = -1;
};
