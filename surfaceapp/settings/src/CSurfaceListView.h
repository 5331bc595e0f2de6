// CSurfaceListView: one unit list of the Surfaces page ("All Surfaces" or
// "My Surfaces"): rows with a type icon, each holding its unit; claimed
// units grey and not selectable; drags that only the partner list takes;
// in "My Surfaces" the name edited in place.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <array>
#include <memory>
#include <vector>

#include "surfaceapp/settings/presenters/CSurfacesPresenter.h"

class CSurfaceListView : public QTreeWidget {
    Q_OBJECT
public:
    enum Role { kAllUnits = 0, kMyUnits = 1 };
    // The private type of a drag between the two lists.
    static constexpr const char* kDragType = "application/x-deravu-surface-rows";
    static constexpr int kNameColumn = 1;

    CSurfaceListView(Role role, QWidget* parent = nullptr);
    ~CSurfaceListView() override;

    void SetPartner(CSurfaceListView* partner) { partner_ = partner; }
    Role ListRole() const { return role_; }
    bool IsDragSource() const { return dragging_; }

    void ShowRows(const std::vector<SurfaceRow>& rows);
    // The units of the selected rows, in row order.
    CSurfacesCommands::Units SelectedUnits() const;
    void SelectUnits(const CSurfacesCommands::Units& units);
    void ClearRows();
    bool IsEditing() const { return state() == EditingState; }
    // An open name editor is closed as Escape closes it: nothing is sent.
    void AbandonEdit();
    // The unit of a row; null for none.
    std::shared_ptr<SurfaceInfo> UnitOf(const QTreeWidgetItem* item) const;

Q_SIGNALS:
    // A drag from this list ended with a move onto the partner.
    void MovedToPartner();
    void RenameBegun();
    // The in-place editor ended: the new text when it was committed.
    void RenameEnded(QTreeWidgetItem* item, const QString& text, bool committed, bool modified);

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    bool FromPartner(const QDropEvent* event) const;
    // A move from the partner list, else nothing.
    void Answer(QDropEvent* event) const;

    const Role role_;
    CSurfaceListView* partner_ = nullptr;
    bool dragging_ = false;
    // The type icons, drawn once: control, mix, colour, transport.
    std::array<QIcon, 4> icons_;
    // The rows' units, by row.
    std::vector<std::shared_ptr<SurfaceInfo>> units_;
};
