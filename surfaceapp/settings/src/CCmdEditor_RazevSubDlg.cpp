#include "surfaceapp/settings/src/CCmdEditor_RazevSubDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>

#include <algorithm>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/settings/presenters/CNodeEventLink.h"

class CCmdEditor_RazevSubDlg::ListSplitter : public QSplitter {
public:
    explicit ListSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
    {
        connect(this, &QSplitter::splitterMoved, this, [this](int, int bar) { KeepOthers(bar); });
    }
    // The widths when the drag began.
    QList<int> pressed;

protected:
    QSplitterHandle* createHandle() override;

private:
    // Gives back to the lists not beside the bar what the move took, and
    // keeps the two beside it at least kMinimumListWidth wide.
    void KeepOthers(int bar)
    {
        QList<int> now = sizes();
        if (pressed.size() != now.size() || bar < 1 || bar >= now.size())
            return;
        const int pair = pressed[bar - 1] + pressed[bar];
        const int left =
            std::clamp(now[bar - 1], kMinimumListWidth, std::max(kMinimumListWidth, pair - kMinimumListWidth));
        for (int list = 0; list < now.size(); ++list)
            now[list] = pressed[list];
        now[bar - 1] = left;
        now[bar] = pair - left;
        setSizes(now);
    }
};

class CCmdEditor_RazevSubDlg::Bar : public QSplitterHandle {
public:
    explicit Bar(ListSplitter* parent) : QSplitterHandle(Qt::Horizontal, parent), owner_(*parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        owner_.pressed = owner_.sizes();
        QSplitterHandle::mousePressEvent(event);
    }

private:
    ListSplitter& owner_;
};

QSplitterHandle* CCmdEditor_RazevSubDlg::ListSplitter::createHandle()
{
    return new Bar(this);
}

QSplitter* CCmdEditor_RazevSubDlg::Splitter() const
{
    return splitter_;
}

CCmdEditor_RazevSubDlg::CCmdEditor_RazevSubDlg(QWidget* parent, std::function<void()> changed,
                                               CRazevSwitchEditorAssist::RootSource root)
    : QWidget(parent), changed_(std::move(changed)), assist_(std::move(root))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new ListSplitter(this);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(7);
    for (int level = 0; level < CRazevSwitchEditorAssist::kLevels; ++level) {
        QListWidget* list = new QListWidget(splitter_);
        list->setMinimumWidth(kMinimumListWidth);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        splitter_->addWidget(list);
        splitter_->setStretchFactor(level, level == CRazevSwitchEditorAssist::kLevels - 1 ? 1 : 0);
        lists_[static_cast<size_t>(level)] = list;
        connect(list, &QListWidget::currentRowChanged, this, [this, level](int row) { Choose(level, row); });
    }
    splitter_->setSizes({162, 162, 162});
    layout->addWidget(splitter_);
    Reset();
}

CCmdEditor_RazevSubDlg::~CCmdEditor_RazevSubDlg() = default;

void CCmdEditor_RazevSubDlg::Reset()
{
    assist_.Reset();
    Fill(2, -1);
    Fill(1, -1);
    Fill(0, -1);
}

void CCmdEditor_RazevSubDlg::Fill(int level, int selectPosition)
{
    filling_ = true;
    QListWidget* list = lists_[static_cast<size_t>(level)];
    list->clear();
    for (const CRazevSwitchEditorAssist::Item& item : assist_.Items(level)) {
        auto* row = new QListWidgetItem(QString::fromStdU16String(item.name), list);
        row->setData(Qt::UserRole, item.position);
        if (item.position == selectPosition)
            list->setCurrentItem(row);
    }
    filling_ = false;
}

void CCmdEditor_RazevSubDlg::LoadCommand(const std::u16string& path)
{
    assist_.LoadCommand(path);
    const int32_t depth = assist_.Depth();
    int32_t shown = depth;
    if ((depth == 1 || depth == 2) && assist_.LevelAt(depth - 1).hasChildren)
        ++shown;
    Fill(2, shown == 3 && depth == 3 ? assist_.LevelAt(2).position : -1);
    if (shown < 3)
        lists_[2]->clear();
    Fill(1, shown >= 2 && depth >= 2 ? assist_.LevelAt(1).position : -1);
    if (shown < 2)
        lists_[1]->clear();
    Fill(0, assist_.LevelAt(0).recorded ? assist_.LevelAt(0).position : -1);
}

void CCmdEditor_RazevSubDlg::Choose(int level, int row)
{
    if (filling_ || row < 0)
        return;
    if (level == 0)
        assist_.SelectLevel1(row);
    else if (level == 1)
        assist_.SelectLevel2(row);
    else
        assist_.SelectLevel3(row);
    for (int next = level + 1; next < CRazevSwitchEditorAssist::kLevels; ++next)
        Fill(next, -1);
    if (changed_)
        changed_();
}

void CCmdEditor_RazevSubDlg::OnNodeEvent(int32_t code)
{
    if (code == CKyNodeManager::kSoftKeysChanged)
        LoadCommand(assist_.SelectedPath());
}

void CCmdEditor_RazevSubDlg::showEvent(QShowEvent* event)
{
    events_ = CNodeEventLink::Connect(alive_, [this](int32_t, int32_t code, int32_t, int32_t) { OnNodeEvent(code); });
    QWidget::showEvent(event);
}

void CCmdEditor_RazevSubDlg::hideEvent(QHideEvent* event)
{
    events_.reset();
    QWidget::hideEvent(event);
}
