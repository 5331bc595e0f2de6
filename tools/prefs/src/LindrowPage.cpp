/*
 * Builds the preferences widgets and connects them to the presenter, which holds the table and
 * decides what may change. Edits go to the presenter first, then to the list, and end in
 * UpdateModified, which tells the sheet whether anything is left to apply. List rows and table
 * entries share their index, and the handlers rely on it. OnOK saves the interface at once, but
 * hands a changed table to a worker thread while a modal dialog keeps the event loop running; the
 * worker reports back through a queued call.
 */
#include "LindrowPage.h"

#include <pthread.h>

#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "CProgressDialog.h"

namespace {

// Fills in only the functions the caller left empty, so a test can replace one and keep the
// others. Afterwards asks_ can be called without checks.
LindrowPageAsks WithDefaults(LindrowPageAsks asks)
{
    if (!asks.chooseItem)
        asks.chooseItem = [](QWidget* owner, const std::vector<LindrowMenuItem>& items) {
            QMenu menu(owner);
            std::vector<QAction*> actions;
            for (const LindrowMenuItem& item : items) {
                QAction* action = menu.addAction(QString::fromStdString(item.text));
                action->setCheckable(true);
                action->setChecked(item.checked);
                action->setEnabled(item.enabled);
                actions.push_back(action);
            }
            // Null when the menu is dismissed. The actions were stored in item order, so the
            // position found is the index into items.
            QAction* chosen = menu.exec(QCursor::pos());
            const auto it = std::find(actions.begin(), actions.end(), chosen);
            return chosen != nullptr && it != actions.end() ? int(it - actions.begin()) : -1;
        };
    if (!asks.chooseProgram)
        asks.chooseProgram = [](QWidget* owner, const std::string& startFolder) {
            return QFileDialog::getOpenFileName(owner, {}, QString::fromStdString(startFolder)).toStdString();
        };
    if (!asks.tell)
        asks.tell = [](QWidget* owner, const std::string& text, const std::string& caption) {
            QMessageBox::information(owner, QString::fromStdString(caption), QString::fromStdString(text));
        };
    return asks;
}

// Where Add's file dialog starts: "ProgramFiles" when set.
std::string ProgramsFolder()
{
    const char* folder = std::getenv("ProgramFiles");
    // A variable that is set but empty counts as unset.
    return folder != nullptr && *folder != '\0' ? folder : "/usr/bin";
}

// Passes the list's releases, on rows and beside them, to the page.
class ListClicks : public QObject {
public:
    // The list is the parent and so deletes this object. The filter sits on the viewport because
    // that is the widget that receives an item view's mouse events.
    ListClicks(QTreeWidget* list, std::function<void(QTreeWidgetItem*, int)> clicked)
        : QObject(list), list_(list), viewport_(list->viewport()), clicked_(std::move(clicked))
    {
        viewport_->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared by address alone: the list may be going already.
        if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Beside the rows itemAt gives null, and right of the last column columnAt gives -1;
            // both are passed on for the page to sort out.
            clicked_(list_->itemAt(at), list_->columnAt(at.x()));
        }
        // False lets the list handle the release itself as well.
        return false;
    }

private:
    QTreeWidget* list_;
    QObject* viewport_;
    std::function<void(QTreeWidgetItem*, int)> clicked_;
};

}  // namespace

LindrowPage::LindrowPage(std::vector<LindrowAdapter> adapters, LindrowPrograms programs, LindrowPageAsks asks)
    : presenter_(std::move(adapters)), programs_(std::move(programs)), asks_(WithDefaults(std::move(asks)))
{
    setObjectName("300");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Configure RAZEV Apps", this));
    list_ = new QTreeWidget(this);
    list_->setObjectName("3014");
    list_->setColumnCount(3);
    list_->setHeaderLabels({"Application Name", "Protocol", "MIDI Ports"});
    list_->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    list_->headerItem()->setTextAlignment(2, Qt::AlignHCenter);
    list_->header()->setSectionsClickable(false);
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    list_->setRootIsDecorated(false);
    list_->setMinimumWidth(420);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton("Add", this);
    add_->setObjectName("3015");
    delete_ = new QPushButton("Delete", this);
    delete_->setObjectName("3016");
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(new QLabel("Select Network Interface", this));
    interfaces_ = new QComboBox(this);
    interfaces_->setObjectName("1022");
    layout->addWidget(interfaces_);

    // The order matters: the table must be loaded before the list is filled, and the combo needs
    // its items before an index can be set. The signals are connected last, so this filling does
    // not count as a user's change.
    presenter_.Load();
    FillList();
    for (const std::string& item : presenter_.InterfaceItems())
        interfaces_->addItem(QString::fromStdString(item));
    // With two adapters, index 2 is "Use all interfaces", the item after them.
    interfaces_->setCurrentIndex(presenter_.SavedSelection());

    new ListClicks(list_, [this](QTreeWidgetItem* item, int column) { OnListClicked(item, column); });
    connect(add_, &QPushButton::clicked, this, &LindrowPage::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &LindrowPage::OnDelete);
    connect(interfaces_, &QComboBox::currentIndexChanged, this, [this] { UpdateModified(); });
}

LindrowPage::~LindrowPage()
{
    // Destroying a joinable std::thread ends the program, and the worker uses presenter_ and
    // programs_, so it must finish before the members go.
    if (worker_.joinable())
        worker_.join();
}

void LindrowPage::SetSheet(IControlSheet* sheet, IControlPage* asPage)
{
    // Both pointers are borrowed; asPage_ is how the sheet recognises this page in SetModified.
    sheet_ = sheet;
    asPage_ = asPage;
}

void LindrowPage::FillList()
{
    // Clearing also drops the selection. Rows are then added in table order, which keeps row i
    // equal to entry i.
    list_->clear();
    for (const RazevAppEntry& entry : presenter_.Table()) {
        auto* row = new QTreeWidgetItem(list_);
        const char* values[] = {RazevAppTable::kApplicationName, RazevAppTable::kProtocol, RazevAppTable::kMidiPorts};
        for (int column = 0; column < 3; ++column) {
            row->setText(column, QString::fromStdString(RazevAppTable::Text(entry, values[column])));
            if (column > 0)
                row->setTextAlignment(column, Qt::AlignHCenter);
        }
    }
}

void LindrowPage::OnListClicked(QTreeWidgetItem* item, int column)
{
    // Stays -1 for a click beside the rows, which then opens no menu.
    const int row = item != nullptr ? list_->indexOfTopLevelItem(item) : -1;
    if (row >= 0 && (column == 1 || column == 2)) {
        const std::vector<LindrowMenuItem> items =
            column == 1 ? presenter_.ProtocolMenu(size_t(row)) : presenter_.PortMenu(size_t(row));
        const int chosen = asks_.chooseItem(this, items);
        // The chooser can be replaced, so its answer is checked here: -1, an index past the end
        // and a greyed item change nothing.
        if (chosen >= 0 && size_t(chosen) < items.size() && items[size_t(chosen)].enabled) {
            const std::string& text = items[size_t(chosen)].text;
            if (column == 1)
                presenter_.SetProtocol(size_t(row), text);
            else
                presenter_.SetPorts(size_t(row), text);
            // Changing this one cell instead of refilling the list keeps the selection.
            item->setText(column, QString::fromStdString(text));
        }
    }
    UpdateModified();
}

void LindrowPage::OnAdd()
{
    const std::string chosen = asks_.chooseProgram(this, ProgramsFolder());
    // The application is named after the file without its folder and last suffix:
    // "/usr/bin/Demo.app.sh" becomes "Demo.app". An empty choice means the dialog was cancelled.
    if (!chosen.empty() &&
        presenter_.AddApplication(QFileInfo(QString::fromStdString(chosen)).completeBaseName().toStdString()))
        FillList();
    UpdateModified();
}

void LindrowPage::OnDelete()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // Single selection makes the front item the one to delete. The refill renumbers the rows after
    // it.
    if (!selected.isEmpty() && presenter_.Delete(size_t(list_->indexOfTopLevelItem(selected.front()))))
        FillList();
    UpdateModified();
}

void LindrowPage::UpdateModified()
{
    // Compares states rather than counting edits, so choosing the old protocol again takes the
    // modified mark away.
    if (sheet_ != nullptr)
        sheet_->SetModified(asPage_, presenter_.HasChanges(interfaces_->currentIndex()));
}

void LindrowPage::OnOK()
{
    const int selection = interfaces_->currentIndex();
    // Saved apart from the table: a failed apply below does not undo the interface.
    if (presenter_.InterfaceChanged(selection)) {
        presenter_.SaveNetworkInterface(selection);
        asks_.tell(this, kRestartText, kRestartCaption);
    }
    if (presenter_.IsModified()) {
        // The worker alone touches the tables and the store until it has
        // finished; this thread sits in the dialog's loop meanwhile.
        CProgressDialog progress(this);
        // Set before the thread starts, so that OnApplyFinished finds the dialog to close.
        progress_ = &progress;
        worker_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "Lindrow Apply");
            presenter_.BackupAndSave();
            // Must follow BackupAndSave, because Bramwick starts the emulators of the stored
            // table.
            bool failed = !LindrowApplyConfiguration(presenter_.Table(), programs_);
            if (failed) {
                presenter_.RestoreBackup();
                // The emulators of the old table, ended above, run again.
                LindrowStartEmulators(programs_);
            }
            // Queued, because widgets belong to the user-interface thread and the dialog may not
            // have entered exec() yet; the call waits until an event loop there runs it. It is the
            // worker's last step.
            QMetaObject::invokeMethod(
                this, [this, failed] { OnApplyFinished(failed); }, Qt::QueuedConnection);
        });
        QWidget* sheetWindow = sheet_ != nullptr ? sheet_->Window() : nullptr;
        // Keeps clicks on the sheet from reaching the presenter while the worker is changing it.
        if (sheetWindow != nullptr)
            sheetWindow->setEnabled(false);
        const bool failed = progress.exec() == QDialog::Rejected;
        if (sheetWindow != nullptr)
            sheetWindow->setEnabled(true);
        // Needed before presenter_ is read again below, and before the next apply: assigning to a
        // joinable std::thread ends the program.
        worker_.join();
        progress_ = nullptr;
        if (failed)
            asks_.tell(this, kApplyFailedText, kApplyFailedCaption);
    }
    UpdateModified();
}

void LindrowPage::OnApplyFinished(bool failed)
{
    // After a failure the presenter holds the restored table, so the rows are rebuilt before the
    // dialog closes.
    FillList();
    if (progress_ != nullptr)
        progress_->done(failed ? QDialog::Rejected : QDialog::Accepted);
}

bool LindrowPage::OnApply()
{
    OnOK();
    // Reads the store again: true when it now holds the shown table. The interface plays no part.
    return !presenter_.IsModified();
}

// Takes ownership of the page, which must not be null: OnOK, OnApply and Page use it unchecked.
LindrowControlPage::LindrowControlPage(std::unique_ptr<LindrowPage> page) : page_(std::move(page)) {}
