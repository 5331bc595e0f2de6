// CSurfaceListView: one unit list of the Surfaces page ("All Surfaces" or
// "My Surfaces"): rows with a type icon, each holding its unit; claimed
// units grey and not selectable; drags that only the partner list takes;
// in "My Surfaces" the name edited in place.
#pragma once

#include <QIcon>
#include <array>
#include <memory>
#include <vector>

#include "CPartnerDragList.h"
#include "surfaceapp/settings/presenters/CSurfacesPresenter.h"

class CSurfaceListView : public CPartnerDragList {
    Q_OBJECT
public:
    enum Role { kAllUnits = 0, kMyUnits = 1 };
    // The private type of a drag between the two lists.
    static constexpr const char* kDragType = "application/x-deravu-surface-rows";
    static constexpr int kNameColumn = 1;

    CSurfaceListView(Role role, QWidget* parent = nullptr);
    ~CSurfaceListView() override;

    Role ListRole() const { return role_; }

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
    void RenameBegun();
    // The in-place editor ended: the new text when it was committed.
    void RenameEnded(QTreeWidgetItem* item, const QString& text, bool committed, bool modified);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    const Role role_;
    // The type icons, drawn once: control, mix, colour, transport.
    std::array<QIcon, 4> icons_;
    // The rows' units, by row.
    std::vector<std::shared_ptr<SurfaceInfo>> units_;
};
