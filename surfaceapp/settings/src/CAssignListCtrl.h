// CAssignListCtrl: the "Assign" page's strip list: one row per strip, and the
// in-place choice box that a click in a row's "Assigned To" cell opens over
// that cell.
#pragma once

#include <QComboBox>
#include <QTreeWidget>
#include <string>
#include <vector>

// The choice box: Escape or leaving it cancels the choice.
class CAssignChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit CAssignChoiceBox(QWidget* parent);

Q_SIGNALS:
    void Cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class CAssignListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kAssignedColumn = 2;

    explicit CAssignListCtrl(QWidget* parent);

    // The box, made on the first edit; null before.
    CAssignChoiceBox* ChoiceBox() const { return box_; }
    // The row being edited, -1 when none.
    int EditedRow() const { return editedRow_; }
    // Ends an edit without a choice (the rows are about to be rebuilt).
    void CloseChoices();
    // After a rebuild: the row at the top when the edit began at the top
    // again, when a choice asked for it.
    void RestoreTopRow();

Q_SIGNALS:
    // The box should be filled for an edit of `row`; the page answers
    // through FillChoices.
    void ChoicesWanted(int row);
    // Item `choice` was taken for `row`.
    void Chosen(int row, int choice);

public:
    // Fills the box with the choices and opens it on `current`.
    void FillChoices(const std::vector<std::string>& choices, int current);

private:
    void OnItemClicked(QTreeWidgetItem* item, int column);
    void OnActivated(int choice);
    void OnCancelled();

    CAssignChoiceBox* box_ = nullptr;
    int editedRow_ = -1;
    int topRow_ = 0;
    bool restore_ = false;
};
