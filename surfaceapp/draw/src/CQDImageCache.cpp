/*
 * Loads the surface's pictures by number on first request and shares them from then on. A request
 * takes the lock, looks in images_, and on a miss decodes the picture, brightens it if its id
 * calls for that, and makes its drawing copy. Tables of id ranges decide which pictures are
 * flipped, brightened or left alone when the brightness changes. SetBrightness drops the pictures
 * that are not kept and loads a chosen part of them again, while the rest wait for their next
 * request.
 */
#include "surfaceapp/draw/CQDImageCache.h"

#include <initializer_list>
#include <mutex>
#include <utility>

#include "platform/QLSLog.h"
#include "surfaceapp/draw/src/CQDImage.h"
#include "surfaceapp/draw/src/CQDImageFilter.h"

namespace {

// The PNG of ids 1 to 154, in order.
constexpr const char* kImageNames[] = {
    "KnobCell_OneTick.png",
    "KnobCellBkgnd_Off.png",
    "KnobCellBkgnd_Blue.png",
    "KnobCellBkgnd_Cyan.png",
    "KnobCellBkgnd_Green.png",
    "KnobCellBkgnd_Magenta.png",
    "KnobCellBkgnd_Red.png",
    "KnobCellBkgnd_White.png",
    "KnobCellBkgnd_Yellow.png",
    "KnobCellCenterImage_Up.png",
    "DodorezeLogo.png",
    "skltest.png",
    "buttonshading.png",
    "buttonoutline.png",
    "buttonmask.png",
    "MenuBtn_Left_Normal.png",
    "MenuBtn_Left_Pressed.png",
    "MenuBtn_Left_Selected.png",
    "MenuBtn_Middle_Normal.png",
    "MenuBtn_Middle_Pressed.png",
    "MenuBtn_Middle_Selected.png",
    "MenuBtn_Right_Normal.png",
    "MenuBtn_Right_Pressed.png",
    "MenuBtn_Right_Selected.png",
    "TrackScreen_Background.png",
    "TrackButton_Mask.png",
    "TrackButton_Alpha.png",
    "TrackButton_Alpha_Muted.png",
    "TrackButton_Solo.png",
    "TrackButton_TrackNum.png",
    "TrackButton_TrackNum_Muted.png",
    "TrackButton_TrackNum_RecArm.png",
    "TrackButton_TrackNum_Muted_RecArm.png",
    "TrackButton_AttentionedRing.png",
    "TrackButton_SelectedRing.png",
    "TrackScreen_BankButton_Off.png",
    "TrackScreen_BankButton_On.png",
    "TrackScreen_BankButton_Pressed.png",
    "TrackScreen_MuteButton_Off.png",
    "TrackScreen_MuteButton_On.png",
    "TrackScreen_MuteButton_Pressed.png",
    "TrackScreen_RecordButton_Off.png",
    "TrackScreen_RecordButton_On.png",
    "TrackScreen_RecordButton_Pressed.png",
    "TrackScreen_SelectButton_Off.png",
    "TrackScreen_SelectButton_On.png",
    "TrackScreen_SelectButton_Pressed.png",
    "TrackScreen_SoloButton_Off.png",
    "TrackScreen_SoloButton_On.png",
    "TrackScreen_SoloButton_Pressed.png",
    "SwitchButtonOffUp.png",
    "SwitchButtonOffDown.png",
    "SwitchButtonOnUp.png",
    "SwitchButtonOnDown.png",
    "SwitchButtonOnUp.png",
    "SwitchButtonOffUp.png",
    "SwitchButton_X.png",
    "RadioButtonOffUp.png",
    "RadioButtonOffDown.png",
    "RadioButtonOnUp.png",
    "RadioButtonOnDown.png",
    "RadioButtonOnUp.png",
    "RadioButtonOffUp.png",
    "UpArrow_Up.png",
    "UpArrow_Mask.png",
    "UpArrow_Pressed.png",
    "UpArrow_Disabled.png",
    "DownArrow_Up.png",
    "DownArrow_Mask.png",
    "DownArrow_Pressed.png",
    "DownArrow_Disabled.png",
    "LeftArrow_Up.png",
    "LeftArrow_Pressed.png",
    "LeftArrow_Disabled.png",
    "RightArrow_Up.png",
    "RightArrow_Pressed.png",
    "RightArrow_Disabled.png",
    "SKB_1Bank_Background.png",
    "SKB_UpLedOn.png",
    "SKB_UpLedOff.png",
    "SKB_Pressed.png",
    "SKB_Mask.png",
    "SKB_Mask_EditSelected.png",
    "SKB_Disabled.png",
    "SKL_LeftUpperCornerMask.png",
    "SKL_LeftUpperCornerAlphaMask.png",
    "SKL_LeftUpperCornerPressedAlphaMask.png",
    "SKL_LeftUpperCornerAlphaMask.png",
    "SKL_MiddleAlphaMask.png",
    "SKL_MiddlePressedAlphaMask.png",
    "SKL_MiddleAlphaMask.png",
    "SKL_RightUpperCornerMask.png",
    "SKL_RightUpperCornerAlphaMask.png",
    "SKL_RightUpperCornerPressedAlphaMask.png",
    "SKL_RightUpperCornerAlphaMask.png",
    "SurPanBall_Alpha.png",
    "bkg_numpad.png",
    "Automation_Letter_R.png",
    "Automation_Letter_W.png",
    "LockIcon.png",
    "MotorsOff.png",
    "DodorezeMiniIcon_LCD.png",
    "DodorezeMiniIcon_Mix.png",
    "FlipIconAlpha_White.png",
    "FlipIconAlpha_Yellow.png",
    "ChanInfo_E_Alpha_White.png",
    "ChanInfo_E_Alpha_Yellow.png",
    "DodorezeMiniIcon_Mix_Alpha_White.png",
    "DodorezeMiniIcon_Mix_Alpha_Yellow.png",
    "LockAlpha_White.png",
    "LockAlpha_Yellow.png",
    "ControlRoomBtnAlphaMask.png",
    "ControlRoomBtnDisabled.png",
    "ListBtn_Disabled.png",
    "ListBtn_Pressed.png",
    "ListBtn_UpLedOff.png",
    "ListBtn_UpLedOn.png",
    "ChanInfo_BackgroundPattern__1_In_9.png",
    "ChanInfo_BackgroundPattern__1_In_9_Corners.png",
    "ShowMeOLEDIcon.png",
    "ShowMeIcon.png",
    "bkg_roundies.png",
    "bkg_wheel_top.png",
    "bkg_wheel_bottom.png",
    "bkg_numpad.png",
    "bkg_roundies_9.png",
    "butt_numb_0_hilite.png",
    "butt_numb_1_hilite.png",
    "butt_numb_2_hilite.png",
    "butt_numb_3_hilite.png",
    "butt_numb_4_hilite.png",
    "butt_numb_5_hilite.png",
    "butt_numb_6_hilite.png",
    "butt_numb_7_hilite.png",
    "butt_numb_8_hilite.png",
    "butt_numb_9_hilite.png",
    "butt_round_small_hilite.png",
    "butt_round_hilite.png",
    "butt_numb_dot_hilite.png",
    "butt_numb_dash_hilite.png",
    "butt_numb_plus_hilite.png",
    "butt_numb_show_hilite.png",
    "butt_numb_star_hilite.png",
    "butt_numb_enter_hilite.png",
    "butt_shuttle_hilite.png",
    "butt_jog_hilite.png",
    "butt_wheel_1_hilite.png",
    "butt_wheel_2_hilite.png",
    "butt_wheel_3_hilite.png",
    "butt_wheel_4_hilite.png",
    "butt_wheel_5_hilite.png",
    "butt_wheel_6_hilite.png",
    "butt_wheel_7_hilite.png",
    "Splash_Background.png",
};
// Also catches a comma lost between two names, which would join them into one string and shift
// every later id.
static_assert(std::size(kImageNames) == CQDImageCache::kImageCount - 1, "a name for each of ids 1 to 154");

bool InRange(uint16_t id, uint16_t first, uint16_t last)
{
    return id >= first && id <= last;
}

// What SetBrightness loads again at once, in order: the pictures most
// screens draw.
constexpr std::pair<uint16_t, uint16_t> kReloadRuns[] = {{27, 50}, {79, 84}, {1, 1},   {10, 10}, {2, 9},  {85, 92},
                                                         {93, 95}, {64, 71}, {16, 24}, {79, 84}, {97, 97}};

}  // namespace

// The filter holds 0.5 until SetBrightness gives it another factor.
CQDImageCache::CQDImageCache() : brighten_(std::make_unique<CQDImageFilterBrighten>(0.5F)) {}

CQDImageCache::~CQDImageCache() = default;

std::string CQDImageCache::GetImageName(uint16_t id)
{
    if (id == 0 || id >= kImageCount)
        return {};
    // Ids start at 1 and the table at 0, so id 154 reads entry 153.
    return kImageNames[id - 1];
}

// Flipping goes by id, not by file: bkg_numpad.png is both id 97, flipped and brightened, and id
// 125, upright and unfiltered. Each id therefore needs a picture of its own, even where two share
// a name.
bool CQDImageCache::IsFlipped(uint16_t id)
{
    return !(id == 100 || id == 120 || InRange(id, 122, 154));
}

// Kept pictures stay loaded through SetBrightness. That is right only because IsFiltered excludes
// them too: their pixels don't depend on the factor. An id taken out of one rule has to be checked
// against the other.
bool CQDImageCache::IsKept(uint16_t id)
{
    return InRange(id, 98, 111) || id == 118 || id == 119 || InRange(id, 122, 153);
}

bool CQDImageCache::IsFiltered(uint16_t id)
{
    // These ids skip the filter without being kept, so SetBrightness still drops them and they are
    // decoded again with unchanged pixels.
    for (uint16_t mask : {26, 65, 69, 82, 83, 85, 92}) {
        if (id == mask)
            return false;
    }
    return !IsKept(id);
}

std::shared_ptr<CQDImage> CQDImageCache::GetImage(uint16_t id)
{
    KyScopedLock hold(lock_);
    return LoadLocked(id);
}

// Expects lock_ to be held by the caller, which lets SetBrightness load many pictures under one
// hold. Callers asking for the same id get the same object, so a change made to it through one
// pointer shows for all. A failed load leaves the slot empty: the next request tries, and logs,
// again.
std::shared_ptr<CQDImage> CQDImageCache::LoadLocked(uint16_t id)
{
    if (id == 0 || id >= kImageCount)
        return nullptr;
    if (images_[id])
        return images_[id];
    auto image = std::make_shared<CQDImage>();
    const std::string name = GetImageName(id);
    if (!image->Load(name, IsFlipped(id))) {
        QLS::Log(QLS::kTags<QLS::kError>, "picture %u: no file or resource \"%s\"", unsigned(id), name.c_str());
        return nullptr;
    }
    // The filter has to run before Cache, because Apply ends in SetBitmap, which throws the
    // drawing copy away.
    if (!bypass_ && IsFiltered(id))
        brighten_->Apply(*image);
    image->Cache();
    images_[id] = image;
    return image;
}

// Loads the picture if it isn't there yet, so asking for a size can cost a decode; an unknown id
// or a failed load gives a default Size.
CQDImageCache::Size CQDImageCache::GetImageSize(uint16_t id)
{
    const std::shared_ptr<CQDImage> image = GetImage(id);
    if (!image)
        return {};
    return {float(image->GetWidth()), float(image->GetHeight())};
}

// Brightened pictures are decoded afresh instead of being filtered again, since their original
// pixels are gone and a second pass would add to the first. A factor of exactly 0 makes LoadLocked
// skip the filter altogether. The lock is held until the reload ends, so other threads' requests
// wait and get no picture made with the old factor.
void CQDImageCache::SetBrightness(float factor)
{
    KyScopedLock hold(lock_);
    brighten_->SetFactor(factor);
    bypass_ = factor == 0.0F;
    // Users still drawing a dropped picture hold their own reference to it.
    for (uint16_t id = 1; id < kImageCount; ++id) {
        if (!IsKept(id))
            images_[id].reset();
    }
    // The run 79 to 84 is listed twice; the second time LoadLocked finds those pictures in place
    // and returns at once. An id outside the runs, such as 12, is loaded with the new factor when
    // next asked for.
    for (const auto& [first, last] : kReloadRuns) {
        for (uint16_t id = first; id <= last; ++id)
            LoadLocked(id);
    }
}

// The first call makes the cache, and call_once lets threads race for it without making two. The
// static pointer keeps ownership, so callers must not delete the result.
CQDImageCache* GetImageCache()
{
    static std::once_flag made;
    static std::unique_ptr<CQDImageCache> cache;
    std::call_once(made, [] { cache = std::make_unique<CQDImageCache>(); });
    return cache.get();
}
