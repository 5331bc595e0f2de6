// CLayoutListCtrl: the "Layouts" page's list: one row per layout, its name
// edited in place after a double click on it; a double click elsewhere is
// the page's.
#pragma once

#include <QTreeWidget>
#include <cstdint>

class QLineEdit;

class CLayoutListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 1;

    explicit CLayoutListCtrl(QWidget* parent);

    // The open name editor, null outside an edit; the row it edits, -1.
    QLineEdit* Editor() const { return editor_; }
    int EditedRow() const { return editedRow_; }
    // Ends an edit without a rename (the rows are about to be rebuilt).
    void AbandonEdit();

Q_SIGNALS:
    // A double click outside a name.
    void RecallWanted();
    // An edit begun, and one that ended; committed: the new name is to be
    // taken (the page writes it into the row when the node takes it).
    void RenameBegun(int row);
    void RenameEnded(int row, const QString& name, bool committed);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BeginEdit(int row);
    void EndEdit(bool keep);
    // Closes the editor; its text into name; the row it edited.
    int CloseEditor(QString& name);

    QLineEdit* editor_ = nullptr;
    int editedRow_ = -1;
};
