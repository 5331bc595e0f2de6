// The processor and surface wrappers over the running library: what the
// methods hand in and bring back, and a wrapper without a library object,
// which never hands the library a null object.
#include <gtest/gtest.h>

#include <vector>

#include "client/KyBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyProcessor.h"
#include "client/KySurface.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// What the library answers for an operation it does not provide.
constexpr tERR kNotProvided = 5;

TEST(ProcessorWrapperTest, NamesReadBackThroughTheCommonMethods)
{
    KyProcessor processor;
    // This check is fatal because a wrapper without a library object answers 41 to both setters
    // and leaves nothing to read back.
    ASSERT_NE(processor.Handle(), nullptr);
    EXPECT_EQ(processor.SetSimpleFriendlyName(u"Strip 1 \u00e9"), 0);
    EXPECT_EQ(processor.SetPersistenceID(u"strip-1"), 0);
    tString name;
    tString id;
    EXPECT_EQ(processor.GetSimpleFriendlyName(name), 0);
    EXPECT_EQ(processor.GetSimplePersistenceID(id), 0);
    EXPECT_EQ(name, u"Strip 1 \u00e9");
    EXPECT_EQ(id, u"strip-1");
    EXPECT_EQ(processor.GetAttribute13(), 2);
}

TEST(ProcessorWrapperTest, ContainedControlsAreTheLibraryControls)
{
    KyProcessor processor;
    KyControlFader fader;
    KyControlFader other;
    ASSERT_NE(fader.Handle(), nullptr);
    EXPECT_EQ(processor.AddControl(&fader), 0);
    EXPECT_EQ(processor.AddControl(&other), 0);
    // The list starts with an unrelated pointer, so the comparison also shows that the call
    // replaces the contents instead of appending: one entry goes in and exactly two handles come
    // out, in the order of adding.
    std::vector<void*> controls{&processor};
    EXPECT_EQ(processor.GetContainedControls(controls), 0);
    EXPECT_EQ(controls, (std::vector<void*>{fader.Handle(), other.Handle()}));
    EXPECT_EQ(processor.RemoveControl(&fader), 0);
    EXPECT_EQ(processor.GetContainedControls(controls), 0);
    EXPECT_EQ(controls, std::vector<void*>{other.Handle()});
    // Locals end in reverse order, the controls before the processor. With both controls taken out
    // first, the processor lists no control that has already ended.
    EXPECT_EQ(processor.RemoveControl(&other), 0);
}

TEST(ProcessorWrapperTest, OperationsTheLibraryDoesNotProvide)
{
    KyProcessor processor;
    KyProcessor other;
    // Only the address of marker counts. It serves as a recognisable value that is not null, cast
    // to whichever pointer type a call takes and never read through, so an argument that was
    // written can be told from one left alone.
    int marker = 0;

    KyNode* node = reinterpret_cast<KyNode*>(&marker);
    EXPECT_EQ(processor.GetParentNode(node), kNotProvided);
    EXPECT_EQ(node, nullptr) << "the parent node comes through a cleared local";

    void* parent = &marker;
    EXPECT_EQ(processor.GetParentProcessor(&parent), kNotProvided);
    EXPECT_EQ(parent, &marker) << "the library does not write it";

    KyBrowser* browser = reinterpret_cast<KyBrowser*>(&marker);
    EXPECT_EQ(processor.GetProcessorBrowser(browser), kNotProvided);
    EXPECT_EQ(browser, nullptr) << "no wrapper and no library browser: null";

    std::vector<void*> processors{&marker};
    EXPECT_EQ(processor.GetContainedProcessors(processors), kNotProvided);
    EXPECT_TRUE(processors.empty()) << "replaced whatever the status";

    EXPECT_EQ(processor.AddProcessor(&other), kNotProvided);
    EXPECT_EQ(processor.SetLabel(u"Long label", u"Medium", u"S"), kNotProvided);
    EXPECT_EQ(processor.AssignToString(u"surface"), kNotProvided);
    EXPECT_EQ(processor.AssignToSurfaceBrowser(nullptr), kNotProvided);

    // The status is 0 although nothing is written: 3 goes in and 3 stays. A caller has to set the
    // variable beforehand and cannot take the 0 as an answer about visibility.
    int32_t visible = 3;
    EXPECT_EQ(processor.GetSurfaceIsVisible(visible), 0);
    EXPECT_EQ(visible, 3);
    uint32_t out = 9;
    EXPECT_EQ(processor.KyProcessorCommand(1, 2, 3, &out, nullptr, nullptr), 0);
}

TEST(SurfaceWrapperTest, ContainedControlsFollowAddAndRemove)
{
    KySurface surface;
    ASSERT_NE(surface.Handle(), nullptr);
    KyControlFader fader;
    // The starting entry has to disappear even though the surface holds no controls, so an empty
    // answer clears the list too.
    std::vector<void*> controls{&surface};
    EXPECT_EQ(surface.GetContainedControls(controls), 0);
    EXPECT_TRUE(controls.empty());
    EXPECT_EQ(surface.AddControl(&fader), 0);
    EXPECT_EQ(surface.GetContainedControls(controls), 0);
    // The surface side lists the controls' client wrappers.
    EXPECT_EQ(controls, std::vector<void*>{static_cast<void*>(static_cast<KyControl*>(&fader))});
    EXPECT_EQ(surface.RemoveControl(&fader), 0);
    EXPECT_EQ(surface.GetContainedControls(controls), 0);
    EXPECT_TRUE(controls.empty());
}

// Wrappers whose library object is gone (as when the constructor export
// could not make one): every method answers 41 without calling the library.
class ProcessorWithoutObject : public KyProcessor {
public:
    // The base constructor has already made a library object when this body runs. It is released
    // through its own export first and the handle is cleared afterwards; the other way round the
    // only pointer to it would be lost.
    ProcessorWithoutObject()
    {
        RazevExports::KyProcessorDestructor(handle);
        handle = nullptr;
    }
};

class SurfaceWithoutObject : public KySurface {
public:
    // The same two steps as for the processor, with the surface's destructor export, since the
    // handle was made for a surface.
    SurfaceWithoutObject()
    {
        RazevExports::KySurfaceDestructor(handle);
        handle = nullptr;
    }
};

// Each argument a method could write starts at a known value, so the checks after the loop show
// that the answer 41 comes before an argument is touched. With a library object GetParentNode
// clears its argument; here it stays at the marker.
TEST(ProcessorWrapperTest, AWrapperWithoutLibraryObjectAnswers41)
{
    ProcessorWithoutObject processor;
    ASSERT_EQ(processor.Handle(), nullptr);
    KyControlFader fader;
    int marker = 0;
    KyNode* node = reinterpret_cast<KyNode*>(&marker);
    KyBrowser* browser = reinterpret_cast<KyBrowser*>(&marker);
    void* parent = &marker;
    std::vector<void*> list{&marker};
    uint32_t out = 0;

    // The operations the library does not provide would answer 5 for any
    // object handed to them, null included.
    const tERR answers[] = {
        processor.AddControl(&fader),
        processor.RemoveControl(&fader),
        processor.AddProcessor(nullptr),
        processor.GetParentProcessor(&parent),
        processor.GetParentNode(node),
        processor.SetPersistenceID(u"id"),
        processor.SetSimpleFriendlyName(u"name"),
        processor.SetUserVisibleName(u"name"),
        processor.AssignToString(u"name"),
        processor.SetLabel(u"a", u"b", u"c"),
        processor.AssignToSurfaceBrowser(nullptr),
        processor.GetProcessorBrowser(browser),
        processor.Freeze(),
        processor.Refresh(),
        processor.Thaw(),
        processor.KyProcessorCommand(0, 0, 0, &out, nullptr, nullptr),
        processor.RegisterOnProcessorCallback(nullptr),
        processor.GetContainedControls(list),
        processor.GetContainedProcessors(list),
    };
    // The position in the list is printed on failure, counted from 0: "method 3" is
    // GetParentProcessor.
    for (size_t i = 0; i < std::size(answers); ++i)
        EXPECT_EQ(answers[i], kRazevWrapperNoObject) << "method " << i;
    EXPECT_EQ(node, reinterpret_cast<KyNode*>(&marker));
    EXPECT_EQ(browser, reinterpret_cast<KyBrowser*>(&marker));
    EXPECT_EQ(parent, &marker);
    // Two methods received this list. GetContainedProcessors empties it when there is a library
    // object, even with status 5, but not here.
    EXPECT_EQ(list, std::vector<void*>{&marker});
    int32_t visible = 4;
    // This method stays out of the list above because it answers 0 even without a library object,
    // and leaves the 4 as it was.
    EXPECT_EQ(processor.GetSurfaceIsVisible(visible), 0);
    EXPECT_EQ(visible, 4);
}

TEST(SurfaceWrapperTest, AWrapperWithoutLibraryObjectAnswers41)
{
    SurfaceWithoutObject surface;
    ASSERT_EQ(surface.Handle(), nullptr);
    KyControlFader fader;
    int marker = 0;
    // One list entry that must survive: without a library object the refused call leaves the list
    // alone, while a real surface would have replaced it.
    std::vector<void*> list{&marker};
    EXPECT_EQ(surface.AddControl(&fader), kRazevWrapperNoObject);
    EXPECT_EQ(surface.RemoveControl(&fader), kRazevWrapperNoObject);
    EXPECT_EQ(surface.GetContainedControls(list), kRazevWrapperNoObject);
    EXPECT_EQ(list, std::vector<void*>{&marker});
}

}  // namespace
