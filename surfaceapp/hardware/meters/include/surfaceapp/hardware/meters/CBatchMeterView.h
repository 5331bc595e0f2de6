// CBatchMeterView: the view of the batched meter window: 160 meter columns
// in two rows under 22 buttons, the meter reader thread whose records the
// columns show, and the presenter the buttons reach. The reader is stopped
// (socket shut down, thread joined) before the view goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/hardware/meters/CBatchMeterPresenter.h"
#include "surfaceapp/hardware/meters/CBatchMeterSubView.h"
#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"
#include "surfaceapp/hardware/meters/CMeterUIButton.h"

class CQDWindow;

class CBatchMeterView : public CQDView {
public:
    static constexpr int32_t kColumns = 160;
    static constexpr int32_t kColumnsPerRow = 80;
    static constexpr float kWidth = 1845;
    static constexpr float kHeight = 292;
    static constexpr uint32_t kButtonBand = 0x15660A00u;
    static constexpr uint32_t kMeterBand = 0xFF009900u;

    // The actions of the buttons go to commands; by default to the meter
    // selection, the focused application and this view's reader.
    explicit CBatchMeterView(std::unique_ptr<CBatchMeterCommands> commands = nullptr);
    ~CBatchMeterView() override;

    // The root view of window at origin: the columns, then the buttons.
    void Create(tDrawPoint origin, CQDWindow& window);
    bool IsCreated() const { return created_; }

    // One update: the reader's records into the columns, and what changed
    // marked for drawing.
    void Refresh();
    // The action of the button of that identifier.
    void OnButton(int32_t id);

    void SetShown(bool shown) { viewShown_ = shown; }
    int32_t GetNumberDrawn() const { return drawn_; }
    CBatchMeterSubView& Column(int32_t k) { return *columns_.at(size_t(k)); }
    CMeterUIButton* FindButton(int32_t id);
    CKyMeterReadThread& Reader() { return reader_; }
    bool IsReaderStarted() const { return presenter_.IsReaderStarted(); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    CBatchMeterToggles Toggles();
    bool Toggled(int32_t id);

    int32_t drawn_ = kColumns;
    std::vector<CBatchMeterValues> entries_;
    std::vector<std::unique_ptr<CBatchMeterSubView>> columns_;
    CKyMeterReadThread reader_;
    std::unique_ptr<CBatchMeterCommands> commands_;
    CBatchMeterPresenter presenter_;
    bool drawWhite_ = false;
    bool viewShown_ = false;
    std::vector<std::unique_ptr<CMeterUIButton>> buttons_;
    bool created_ = false;
};
