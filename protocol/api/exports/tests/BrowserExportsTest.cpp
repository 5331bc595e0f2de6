// The registry and browser exports as a client calls them: a null manager
// answers 1 without touching the caller's records, the base browser calls
// always rewrite a text result, the not-provided names answer 5, and a
// browser handle ends with KyBrowserDestroy.
#include <gtest/gtest.h>

#include <vector>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/api/exports/RazevExportBodies.h"
#include "protocol/api/tests/CallerRecord.h"

namespace {

using Record = CallerRecord;

TEST(RegistryExports, ANullManagerAnswers1AndTouchesNothing)
{
    Record name(u"App"), wrappers(u"keep"), objects(u"keep too");
    int marker = 0;
    void* wrapper = &marker;
    void* browser = &marker;
    EXPECT_EQ(RazevRegisterNode(nullptr, &marker, &name), 1);
    EXPECT_EQ(RazevUnregisterNode(nullptr, &marker), 1);
    EXPECT_EQ(RazevGetRegisteredNodes(nullptr, &wrappers, &objects), 1);
    EXPECT_EQ(RazevGetRegisteredProcessorsV21(nullptr, &wrappers, &objects), 1);
    EXPECT_EQ(RazevGetRegisteredSurfaces(nullptr, &wrappers, &objects), 1);
    EXPECT_EQ(RazevMakeNodeBrowser(nullptr, &marker, &wrapper, &browser), 1);
    EXPECT_EQ(wrappers.Text(), u"keep");
    EXPECT_EQ(objects.Text(), u"keep too");
    EXPECT_EQ(wrapper, &marker);
    EXPECT_EQ(browser, &marker);
}

TEST(BrowserExports, BaseCallsOnABrowserHandle)
{
    void* handle = KyApiHandle(new KyProcessorBrowserLegacy(tRemoteHandleSpec::Make(3, 4, 5)));
    Record value(u"old");
    EXPECT_EQ(KyBrowserGetAttributeUint32String(handle, 1, &value, false, false), 20) << "id 1 is refused";
    EXPECT_EQ(value.Text(), u"");
    EXPECT_EQ(value.Bytes(), 2u) << "rewritten: the terminator alone";
    Record other(u"old");
    EXPECT_EQ(KyBrowserGetAttributeE(handle, 5, &other, true, false), 41) << "no connection to ask";
    EXPECT_EQ(other.Text(), u"");
    int32_t number = 77;
    Record key(u"Colour");
    EXPECT_EQ(KyBrowserGetAttributeStringInt32V21(handle, &key, &number, false, false), 0);
    EXPECT_EQ(number, 77);
    KyBrowserSetClientWrapper(handle, &number);
    EXPECT_EQ(KyApiObject<KyBrowserLegacy>(handle)->GetClientWrapper(), &number);
    KyBrowserSetIsDirectToNodeConnection(handle, true);
    EXPECT_TRUE(KyApiObject<KyBrowserLegacy>(handle)->IsDirectToNode());
    EXPECT_FALSE(KyControlBrowserIsArrayControl(handle));
    KyBrowserDestroy(handle);
    KyBrowserDestroy(nullptr);
}

TEST(BrowserExports, TheNamesNotProvidedAnswer5)
{
    int marker = 0;
    EXPECT_EQ(KyControlBrowserAssignToA(&marker, &marker), 5);
    EXPECT_EQ(KyProcessorBrowserAssignToSurfaceBrowser(&marker, &marker), 5);
    EXPECT_EQ(KyNodeBrowserUnassignAnythingAssignedToThisNodeA(&marker, &marker), 5);
    EXPECT_EQ(KyNodeBrowserUnassignAnythingAssignedToThisNodeNode(&marker, &marker), 5);
    EXPECT_EQ(marker, 0);
}

}  // namespace
