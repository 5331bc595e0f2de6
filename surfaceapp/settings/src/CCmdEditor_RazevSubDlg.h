// CCmdEditor_RazevSubDlg: the soft-key command editor's protocol page: the
// focused application's switch hierarchy as three lists side by side with
// splitter bars; choosing an entry lists its children in the next list and
// hands the chosen switch's path to the editor.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "surfaceapp/settings/presenters/CRazevSwitchEditorAssist.h"

class QListWidget;
class QSplitter;

class CCmdEditor_RazevSubDlg : public QWidget {
    Q_OBJECT
public:
    // The narrowest a list can be dragged.
    static constexpr int kMinimumListWidth = 36;

    // changed stores the assistant's selected path in the editor's command.
    CCmdEditor_RazevSubDlg(QWidget* parent, std::function<void()> changed,
                           CRazevSwitchEditorAssist::RootSource root = {});
    ~CCmdEditor_RazevSubDlg() override;

    void Reset();
    // Shows a stored path with its levels selected; nothing is stored.
    void LoadCommand(const std::u16string& path);

    const CRazevSwitchEditorAssist& Assistant() const { return assist_; }
    QListWidget* List(int level) const { return lists_[static_cast<size_t>(level)]; }
    QSplitter* Splitter() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A bar moves only the two lists beside it and stops where either
    // would be narrower than kMinimumListWidth.
    class ListSplitter;
    class Bar;

    void Fill(int level, int selectPosition);
    void Choose(int level, int row);
    void OnNodeEvent(int32_t code);

    const std::function<void()> changed_;
    CRazevSwitchEditorAssist assist_;
    ListSplitter* splitter_ = nullptr;
    std::array<QListWidget*, CRazevSwitchEditorAssist::kLevels> lists_{};
    bool filling_ = false;
    // Held while shown: node event kSoftKeysChanged reloads the lists.
    std::shared_ptr<void> events_;
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
