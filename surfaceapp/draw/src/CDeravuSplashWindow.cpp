/*
 * Builds a centred splash window from a table of text items and a bar, and repaints it while
 * start-up work blocks the main loop. Create must succeed before Update has an effect; the view
 * then owns the texts and the bar, and the window keeps plain pointers to those it changes later.
 * The same layout serves the about box, with the progress items hidden.
 */
#include "surfaceapp/draw/CDeravuSplashWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/draw/src/CDeravuProgressBar.h"
#include "surfaceapp/draw/src/CDeravuSplashView.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

constexpr const char* kNotice =
    "This product may be protected by one or more U.S. and non-U.S. patents.\r\n\r\n"
    "For details see https://www.dodoreze.example/patents";

// One text of the splash.
struct TextItem {
    tDrawRect frame;
    // SetFont reads the style from the name, so "Arial Bold" asks for bold Arial.
    const char* face;
    uint16_t size;
    uint32_t alignment;
    const char* text;
};

constexpr TextItem kSeries{{100, 25, 485, 30}, "Arial Bold", 24, 1, "Vize Zozivi Series"};
constexpr TextItem kSubtitle{{100, 55, 485, 25}, "Arial", 12, 1, "Media Controllers"};
constexpr TextItem kVersionItem{{100, 100, 485, 18}, "Arial Bold", 12, 1, "Deravu 0.0.0000"};
constexpr TextItem kInfo{{100, 118, 485, 18}, "Arial", 12, 1, nullptr};
constexpr TextItem kPatents{{50, 176, 585, 75}, "Arial", 12, 0, kNotice};
constexpr TextItem kProgress{{250, 138, 285, 20}, "Arial", 12, 0, ""};
constexpr tDrawRect kBarFrame{250, 159, 185, 10};

// The view takes ownership, so the pointer returned is valid only as long as the view keeps the
// text. The order of calls is the drawing order.
CQV2ViewlessTextDisplay* MakeText(CDeravuSplashView& view, const TextItem& item, bool shown)
{
    auto text = std::make_unique<CQV2ViewlessTextDisplay>(&view);
    text->SetFrame(item.frame);
    text->SetDirty(true);
    text->SetFont(item.face, item.size);
    text->transparent = true;
    text->SetBottomAnchored(false);
    text->alignment = item.alignment;
    text->SetTextColor(kWhite);
    // A null text, as in kInfo, leaves the display unset until SetInfoText fills it.
    if (item.text != nullptr)
        text->SetTextUtf8(item.text);
    text->Show(shown);
    return view.Own(std::move(text));
}

}  // namespace

CDeravuSplashWindow::CDeravuSplashWindow() = default;

CDeravuSplashWindow::~CDeravuSplashWindow()
{
    Close();
}

bool CDeravuSplashWindow::Create(bool aboutMode)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect();
    const tDrawRect frame{(float(area.width()) - kWidth) * 0.5f, (float(area.height()) - kHeight) * 0.5f, kWidth,
                          kHeight};
    if (!CQDWindow::Create(0, kName, frame, kStyle))
        return false;
    SetVisible(false);
    SetBackground(0xFF000000u);
    aboutMode_ = aboutMode;
    view_ = std::make_unique<CDeravuSplashView>(aboutMode);
    view_->AttachToWindow(*this, {0, 0, kWidth, kHeight});
    MakeText(*view_, kSeries, true);
    // Set after MakeText, whose SetFont call chooses the style from the face name.
    MakeText(*view_, kSubtitle, true)->SetFontStyle(CQDFont::kItalic);
    versionText_ = MakeText(*view_, kVersionItem, true);
    infoText_ = MakeText(*view_, kInfo, true);
    MakeText(*view_, kPatents, true)->wrapMode = 2;
    // Hidden rather than left out in about mode, so Update can still write through both pointers.
    progressText_ = MakeText(*view_, kProgress, !aboutMode);
    auto bar = std::make_unique<CDeravuProgressBar>();
    bar->SetFrame(kBarFrame);
    bar->Show(!aboutMode);
    bar_ = view_->Own(std::move(bar));
    // Needs versionText_ set above: SetVersionText does nothing while it is null.
    SetVersionText(std::string("Deravu ") + kVersion + "  " + kBuildTag);
    return true;
}

void CDeravuSplashWindow::Update(const char* text, double percent)
{
    if (!view_)
        return;
    // Null keeps the last message and moves only the bar.
    if (text != nullptr)
        progressText_->SetTextUtf8(text);
    bar_->SetValue(float(percent));
    // The bar's SetValue marks nothing for redrawing, so the whole view is invalidated here.
    view_->InvalidateRect(view_->GetFrame());
    // The start-up holds this thread: let the window be drawn and shown now.
    // Neither the user's input nor the socket notifiers run here, and a
    // request to quit stays for the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool CDeravuSplashWindow::IsProgressShown() const
{
    // Testing the text pointer covers bar_ too, as Create sets both or neither.
    return progressText_ != nullptr && progressText_->IsShown() && bar_->IsShown();
}

void CDeravuSplashWindow::SetVersionText(const std::string& text)
{
    if (versionText_ != nullptr)
        versionText_->SetTextUtf8(text.c_str());
}

void CDeravuSplashWindow::SetInfoText(const std::string& text)
{
    if (infoText_ != nullptr)
        infoText_->SetTextUtf8(text.c_str());
}
