/*
 * Builds the window's buttons and meter columns and moves data from the reader to the screen. A
 * pressed button reports to OnButton, which handles the white toggle itself and hands the rest to
 * the presenter. Refresh copies the reader's records into the columns and invalidates their area;
 * OnDraw fills the background bands and DrawChildren paints the dirty columns. drawn_, set by
 * Refresh, limits how many columns are touched.
 */
#include "surfaceapp/hardware/meters/CBatchMeterView.h"

#include <algorithm>

#include "CBatchMeterSelectionCommands.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/node/CBatchMeterState.h"

namespace {

struct ButtonSpec {
    int32_t id;
    const char* label;
    tDrawRect frame;
    CMeterUIButton::Mode mode;
};

constexpr CMeterUIButton::Mode kPush = CMeterUIButton::kPush;
constexpr CMeterUIButton::Mode kToggle = CMeterUIButton::kToggle;

const ButtonSpec kButtons[] = {
    {13, "Start Reader", {445, 79, 105, 32}, kPush},
    {0, "Play / Resync", {5, 5, 105, 32}, kPush},
    {1, "Stop", {5, 42, 105, 32}, kPush},
    {2, "'Hoppers'  y/n", {5, 79, 105, 32}, kPush},
    {4, "-- Leg Count", {115, 5, 105, 32}, kPush},
    {3, "Leg Count ++", {225, 5, 105, 32}, kPush},
    {5, "<< Bank 4", {115, 42, 105, 32}, kPush},
    {6, "Bank 4 >>", {225, 42, 105, 32}, kPush},
    {7, "<< Nudge", {115, 79, 105, 32}, kPush},
    {8, "Nudge >>", {225, 79, 105, 32}, kPush},
    {10, "-- # To Draw", {335, 5, 105, 32}, kPush},
    {9, "# To Draw ++", {445, 5, 105, 32}, kPush},
    {12, "-- # Visible", {335, 42, 105, 32}, kPush},
    {11, "# Visible ++", {445, 42, 105, 32}, kPush},
    {14, "Change Format To:", {580, 5, 183, 32}, kPush},
    {21, "Draw White", {335, 79, 105, 32}, kToggle},
    {15, "Level", {580, 42, 42, 32}, kToggle},
    {16, "Peak", {627, 42, 42, 32}, kToggle},
    {17, "Clip", {674, 42, 42, 32}, kToggle},
    {18, "RMS", {721, 42, 42, 32}, kToggle},
    {19, "Master Clip", {580, 79, 89, 32}, kToggle},
    {20, "Master Peak", {674, 79, 89, 32}, kToggle},
};

constexpr tDrawRect kButtonBandRect{0, 0, CBatchMeterView::kWidth, 120};
constexpr tDrawRect kMeterBandRect{0, 120, CBatchMeterView::kWidth, 158};

// Column 2 of either row starts at 23 * 2 + 4 = 50 and is 21 wide, which leaves a gap of 2. The
// rows span 124 to 198 and 201 to 275, inside the meter band.
tDrawRect ColumnFrame(int32_t k)
{
    const int32_t column = k % CBatchMeterView::kColumnsPerRow;
    return {float(23 * column + 4), k < CBatchMeterView::kColumnsPerRow ? 124.0F : 201.0F, 21, 74};
}

}  // namespace

// Without commands from the caller the view builds its own on reader_. The presenter is given
// *commands_, so commands_ must be declared, and thus initialised, before presenter_.
CBatchMeterView::CBatchMeterView(std::unique_ptr<CBatchMeterCommands> commands)
    : commands_(commands ? std::move(commands) : std::make_unique<CBatchMeterSelectionCommands>(reader_)),
      presenter_(*commands_)
{}

CBatchMeterView::~CBatchMeterView()
{
    // The reader writes the records the columns copy: it ends first.
    reader_.Stop();
}

void CBatchMeterView::Create(tDrawPoint origin, CQDWindow& window)
{
    // A second call does nothing, so columns and buttons are not made twice.
    if (created_)
        return;
    AttachToWindow(window, {origin.x, origin.y, kWidth, kHeight});
    columns_.reserve(kColumns);
    for (int32_t k = 0; k < kColumns; ++k) {
        auto column = std::make_unique<CBatchMeterSubView>();
        column->SetFrame(ColumnFrame(k));
        AddChild(*column);
        columns_.push_back(std::move(column));
    }
    // Starting from the full count makes the first Refresh with fewer columns redraw the whole
    // view.
    drawn_ = kColumns;
    buttons_.reserve(std::size(kButtons));
    for (const ButtonSpec& spec : kButtons) {
        auto button = std::make_unique<CMeterUIButton>(*this, spec.mode);
        button->CreateButton(*this, spec.frame, spec.id, spec.label);
        button->SetLabelStyle(spec.id == CBatchMeterPresenter::kDrawWhite);
        buttons_.push_back(std::move(button));
    }
    created_ = true;
}

CMeterUIButton* CBatchMeterView::FindButton(int32_t id)
{
    for (const std::unique_ptr<CMeterUIButton>& button : buttons_) {
        if (int32_t(button->GetID()) == id)
            return button.get();
    }
    return nullptr;
}

bool CBatchMeterView::Toggled(int32_t id)
{
    const CMeterUIButton* button = FindButton(id);
    return button != nullptr && button->IsToggled();
}

CBatchMeterToggles CBatchMeterView::Toggles()
{
    using P = CBatchMeterPresenter;
    // Filled by position, so the order must follow the fields of CBatchMeterToggles.
    return {Toggled(P::kLevel), Toggled(P::kPeak),       Toggled(P::kRms),
            Toggled(P::kClip),  Toggled(P::kMasterPeak), Toggled(P::kMasterClip)};
}

void CBatchMeterView::OnButton(int32_t id)
{
    if (id == CBatchMeterPresenter::kDrawWhite) {
        // The button flips before it reports, so this is the new state.
        drawWhite_ = Toggled(id);
        for (int32_t k = 0; k < drawn_; ++k)
            columns_[size_t(k)]->SetDrawWhite(drawWhite_);
        return;
    }
    const bool wasStarted = presenter_.IsReaderStarted();
    presenter_.OnButton(id, Toggles());
    // Comparing before and after disables the start button on the very press that started the
    // reader.
    if (!wasStarted && presenter_.IsReaderStarted()) {
        if (CMeterUIButton* start = FindButton(CBatchMeterPresenter::kStartReader))
            start->SetEnabled(false);
    }
}

void CBatchMeterView::Refresh()
{
    bool changed = false;
    reader_.CopyRecords(entries_, changed);
    const auto perRead = static_cast<int32_t>(CBatchMeterState::Get().metersPerRead.load());
    int32_t drawn = std::min<int32_t>(int32_t(std::min<size_t>(entries_.size(), kColumns)), kColumns);
    // A setting of -1 means no limit; any other can only lower the count: with 10 columns to draw,
    // 4 draws 4 and 50 still draws 10.
    if (perRead != -1)
        drawn = std::clamp(perRead, 0, drawn);
    // Columns that drop out are no longer painted, so the whole view is redrawn to clear them.
    if (drawn < drawn_)
        Invalidate();
    drawn_ = drawn;
    tDrawRect area;
    for (int32_t k = 0; k < drawn_; ++k) {
        CBatchMeterSubView& column = *columns_[size_t(k)];
        const CBatchMeterValues& entry = entries_[size_t(k)];
        // The data goes in first because ApplyFormat silences the hidden values in it.
        column.SetData(entry);
        if (changed)
            column.ApplyFormat(entry.format);
        if (entry.legs != column.GetLegs())
            column.SetLegs(entry.legs);
        // Draw skips a clean column, so each one is marked again on every refresh.
        column.SetDirty(true);
        // Every drawn column's frame: the columns fill the first row
        // before the second, so the first and last alone may miss some.
        area = UnionRects(area, column.GetFrame());
    }
    if (!area.IsEmpty())
        InvalidateRect(area);
}

void CBatchMeterView::OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (!IsShown() || !viewShown_)
        return;
    gc.SetFillColor(kButtonBand);
    gc.FillRect(IntersectRects(kButtonBandRect, clip));
    gc.SetFillColor(kMeterBand);
    gc.FillRect(IntersectRects(kMeterBandRect, clip));
}

void CBatchMeterView::DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    if (!IsShown() || !viewShown_)
        return;
    const int32_t count = std::min(drawn_, kColumns);
    for (int32_t k = 0; k < count; ++k) {
        CBatchMeterSubView& column = *columns_[size_t(k)];
        if (!column.IsShown())
            continue;
        // A column outside the clip is not drawn and stays dirty for a later pass.
        const tDrawRect part = IntersectRects(column.GetFrame(), clip);
        if (!part.IsEmpty())
            column.Draw(gc, part);
    }
}
