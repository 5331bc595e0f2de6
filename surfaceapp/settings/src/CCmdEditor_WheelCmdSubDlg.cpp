/*
 * Offers a wheel combo and a function combo and reports each choice through update_. Picking a
 * wheel rebuilds the function menu for its type and drops the current function; opening the
 * function combo runs that menu in place of a drop-down list. BuildFunctionMenu fills records_,
 * which ties a menu id to its entry and full name, and both ChooseFunction and SelectFunction look
 * functions up there. The menu therefore has to be built for the right wheel type before
 * SelectFunction can find anything.
 */
#include "surfaceapp/settings/src/CCmdEditor_WheelCmdSubDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// The wheel's picture by its unit type: 1 for type 2, 2 for 3, 3 for 4, 0
// otherwise.
int WheelImage(uint32_t unitType)
{
    return unitType >= 2 && unitType <= 4 ? static_cast<int>(unitType) - 1 : 0;
}

// image indexes kColors unchecked, so it must be 0 to 3, the range WheelImage returns.
QIcon WheelIcon(int image)
{
    static const QColor kColors[] = {Qt::gray, QColor(70, 110, 180), QColor(180, 120, 40), QColor(60, 150, 90)};
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kColors[image]);
    painter.setPen(Qt::black);
    painter.drawEllipse(3, 3, 26, 26);
    painter.drawEllipse(12, 12, 8, 8);
    return QIcon(picture);
}

}  // namespace

// An empty source is replaced here, so BuildFunctionMenu can call source_ unchecked; update_ may
// stay empty and is tested before its calls.
CCmdEditor_WheelCmdSubDlg::CCmdEditor_WheelCmdSubDlg(QWidget* parent, Update update, MenuSource source)
    : QWidget(parent),
      update_(std::move(update)),
      source_(source ? std::move(source) : MenuSource([](int32_t type, EntryList& entries) {
          CWheelModeCommand::BuildFunctionMenu(type, entries);
      }))
{
    auto* grid = new QGridLayout(this);
    wheels_ = new QComboBox(this);
    wheels_->setIconSize(QSize(32, 32));
    function_ = new FunctionList(*this);
    grid->addWidget(new QLabel("Wheel:", this), 0, 0);
    grid->addWidget(wheels_, 0, 1);
    grid->addWidget(new QLabel("Function:", this), 1, 0);
    grid->addWidget(function_, 1, 1);
    grid->setRowStretch(2, 1);
    FillWheels();
    if (wheels_->count() > 0)
        wheels_->setCurrentIndex(0);
    function_->addItem("Left Edit");
    function_->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so SelectWheel
    // leaves the menu and current_ alone.
    connect(wheels_, &QComboBox::activated, this, [this] { ChooseWheel(); });
}

CCmdEditor_WheelCmdSubDlg::~CCmdEditor_WheelCmdSubDlg() = default;

void CCmdEditor_WheelCmdSubDlg::FillWheels()
{
    wheels_->clear();
    wheelList_.clear();
    CWheelModeCommand::BuildWheelList(wheelList_);
    for (size_t index = 0; index < wheelList_.size(); ++index) {
        const CWheelModeWheelID& wheel = *wheelList_[index];
        const QString name = QString::fromStdU16String(CWheelModeCommand::GetWheelName(wheel)).left(30);
        // The item carries its index in wheelList_, by which SelectedWheel finds the wheel again.
        wheels_->addItem(WheelIcon(WheelImage(wheel.surfaceType)), name, static_cast<int>(index));
    }
}

void CCmdEditor_WheelCmdSubDlg::BuildFunctionMenu(int32_t wheelType)
{
    // The records and the current function belong to the old menu, so they go before ids are
    // handed out from 2 again.
    records_.clear();
    functionShown_ = false;
    current_.reset();
    menu_ = std::make_unique<QMenu>();
    EntryList entries;
    source_(wheelType, entries);
    int id = kFirstFunctionId;
    AppendFunctionItems(*menu_, entries, id, QString());
}

void CCmdEditor_WheelCmdSubDlg::AppendFunctionItems(QMenu& menu, const EntryList& entries, int& id,
                                                    const QString& prefix)
{
    for (const std::shared_ptr<Entry>& entry : entries) {
        // Null entries, separators and submenus use up an id too: A, a submenu with B and C, a
        // null, then D gives A 2, the submenu 3, B 4, C 5, the null 6 and D 7.
        const int itemId = id++;
        if (entry == nullptr)
            continue;
        const QString name = QString::fromStdU16String(entry->text);
        if (!entry->children.empty()) {
            // id goes by reference so that numbering runs on after the submenu, while the prefix
            // is just this menu's name: an item two menus deep shows the inner one.
            AppendFunctionItems(*menu.addMenu(name), entry->children, id, name);
        } else if (name == "---") {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(name);
            action->setData(itemId);
            records_[itemId] = {entry, prefix.isEmpty() ? name : prefix + " : " + name};
        }
    }
}

QString CCmdEditor_WheelCmdSubDlg::FullNameOf(int id) const
{
    const auto found = records_.find(id);
    return found != records_.end() ? found->second.fullName : QString();
}

CWheelModeWheelID CCmdEditor_WheelCmdSubDlg::SelectedWheel() const
{
    const int index = wheels_->currentData().isValid() ? wheels_->currentData().toInt() : -1;
    if (index < 0 || index >= static_cast<int>(wheelList_.size()))
        return {};
    return *wheelList_[static_cast<size_t>(index)];
}

void CCmdEditor_WheelCmdSubDlg::SelectWheel(const CWheelModeWheelID& wheel)
{
    // Clearing first leaves no selection when nothing matches.
    wheels_->setCurrentIndex(-1);
    for (size_t index = 0; index < wheelList_.size(); ++index) {
        if (wheelList_[index]->SameWheel(wheel)) {
            wheels_->setCurrentIndex(static_cast<int>(index));
            return;
        }
    }
}

void CCmdEditor_WheelCmdSubDlg::SelectFunction(const Entry& entry)
{
    functionShown_ = false;
    if (entry.mode.function == CWheelMode::kNone) {
        function_->setCurrentIndex(-1);
        return;
    }
    // The map runs in id order, which is menu order, so the first of several equal modes wins.
    for (const auto& [id, record] : records_) {
        if (record.entry->mode == entry.mode) {
            functionShown_ = true;
            function_->clear();
            function_->addItem(record.fullName);
            function_->setCurrentIndex(0);
            current_ = record.entry;
            if (update_)
                update_(current_, SelectedWheel(), false);
            return;
        }
    }
}

void CCmdEditor_WheelCmdSubDlg::ChooseFunction()
{
    function_->clear();
    if (menu_ == nullptr)
        BuildFunctionMenu(static_cast<int32_t>(SelectedWheel().wheelType));
    const QAction* chosen = menu_->exec(function_->mapToGlobal(QPoint(0, 0)));
    // A dismissed menu gives a null action and so -1, which returns below without an update.
    const int id = chosen != nullptr && chosen->data().isValid() ? chosen->data().toInt() : -1;
    const auto found = records_.find(id);
    if (id < kFirstFunctionId || found == records_.end())
        return;
    function_->addItem(found->second.fullName);
    function_->setCurrentIndex(0);
    current_ = found->second.entry;
    functionShown_ = true;
    if (update_)
        update_(current_, SelectedWheel(), true);
}

void CCmdEditor_WheelCmdSubDlg::ChooseWheel()
{
    BuildFunctionMenu(static_cast<int32_t>(SelectedWheel().wheelType));
    // BuildFunctionMenu has just reset current_, so the editor hears of the new wheel with no
    // function.
    if (update_)
        update_(current_, SelectedWheel(), false);
}
