// CTabDialog: the base of the settings window's tab pages: keeps Enter and
// Escape from reaching the window (unless an in-place editor of the page
// has them), holds the page's node-event connection while it shows, and
// runs a handler on the user-interface thread, posted there from another
// thread holding the page weakly.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;

class CTabDialog : public QWidget {
    Q_OBJECT
public:
    explicit CTabDialog(QWidget* parent = nullptr);
    ~CTabDialog() override;

    // While set (the default) Enter and Escape on the page or its controls
    // go nowhere.
    void SetBlockEnterEscape(bool block) { blockEnterEscape_ = block; }
    bool BlocksEnterEscape() const { return blockEnterEscape_; }

    // A connection the page holds while it shows; an empty one drops it.
    void SetNodeConnection(std::shared_ptr<void> connection) { nodeConnection_ = std::move(connection); }
    bool HasNodeConnection() const { return nodeConnection_ != nullptr; }

protected:
    // A button of a page: never a default button, so that Enter on it
    // reaches the page's filter.
    static QPushButton* PageButton(const char* text, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shown: connects the node events (for a page that listens to them),
    // then refreshes the whole page; hidden: drops the connection.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Whether the page listens to node events while it shows.
    virtual bool ListensToNodeEvents() const { return false; }
    // A node event, on the user-interface thread (one posted before the
    // page was hidden comes too).
    virtual void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b);
    // Every part of the page again from the model and the settings.
    virtual void Refresh() {}
    // The page's life as a handler off the user-interface thread may hold
    // it: such a handler touches nothing of the page but through a call
    // posted with it.
    std::weak_ptr<void> Alive() const { return alive_; }

private:
    bool blockEnterEscape_ = true;
    std::shared_ptr<void> nodeConnection_;
    // Lives as long as the page: posted calls hold it weakly.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
