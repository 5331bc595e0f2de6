// The control panel: its page modules loaded from the store (modules of
// the tests' own: two that add pages, one without AddPages) and its sheet,
// offscreen, with a page whose Apply can keep it open.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "tools/controlpanel/CDravControlSheet.h"
#include "tools/controlpanel/ControlPanelModules.h"
#include "tools/controlpanel/tests/OffscreenApplication.h"

namespace {

const ::testing::Environment* const theApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

bool IsLoaded(const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

std::vector<std::string> TabCaptions(const CDravControlSheet& sheet)
{
    std::vector<std::string> captions;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        captions.push_back(sheet.Tabs()->tabText(i).toStdString());
    return captions;
}

TEST(ControlPanelModulesTest, WithoutTheKeyTheSheetHasNoPages)
{
    KyTestSettingsHome home;
    ControlPanelModules modules;
    modules.Load();
    EXPECT_EQ(modules.ModuleCount(), 0u);
    EXPECT_TRUE(modules.AddPagesFunctions().empty());
}

TEST(ControlPanelModulesTest, ModulesAddTheirPagesInTheStoresOrderAndAreFreedInLoadOrder)
{
    KyTestSettingsHome home;
    const std::vector<std::string> key = {kControlPanelKey, kPageModulesKey};
    // Names give the order: "A" first, though its module was stored last.
    ASSERT_EQ(CKyRegistry::AddStringEntry(key, "B", PAGES_FIRST_PATH), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry(key, "C", NO_PAGES_PATH), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry(key, "D", "/nonexistent/libNothing.so"), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry(key, "A", PAGES_SECOND_PATH), 0u);
    ControlPanelModules modules;
    modules.Load();
    // The missing one is left out; the one without AddPages stays loaded.
    EXPECT_EQ(modules.ModuleCount(), 3u);
    ASSERT_EQ(modules.AddPagesFunctions().size(), 2u);
    EXPECT_TRUE(IsLoaded(NO_PAGES_PATH));
    {
        CDravControlSheet sheet;
        EXPECT_EQ(sheet.windowTitle().toStdString(), "RAZEV Control Panel");
        for (ControlSheetAddPages addPages : modules.AddPagesFunctions())
            addPages(&sheet);
        EXPECT_EQ(TabCaptions(sheet), (std::vector<std::string>{"Second A", "Second B", "First"}));
        sheet.DeletePages();
        EXPECT_EQ(sheet.Tabs()->count(), 0);
    }
    // Loading again makes the list again, without doubling it.
    modules.Load();
    EXPECT_EQ(modules.AddPagesFunctions().size(), 2u);
    modules.Free();
    EXPECT_EQ(modules.ModuleCount(), 0u);
    for (const char* path : {PAGES_FIRST_PATH, PAGES_SECOND_PATH, NO_PAGES_PATH})
        EXPECT_FALSE(IsLoaded(path)) << path;
}

// A page whose Apply answers as told and counts its calls.
class CountingPage : public IControlPage {
public:
    QWidget* Widget() override { return &label_; }
    std::string Title() const override { return "Counting"; }
    void OnOK() override { ++oks; }
    bool OnApply() override
    {
        OnOK();
        return accepts;
    }
    int oks = 0;
    bool accepts = true;

private:
    QLabel label_{"counting"};
};

TEST(CDravControlSheetTest, OkAppliesEveryPageAndClosesOnlyWhenEachAgrees)
{
    CDravControlSheet sheet;
    auto owned = std::make_unique<CountingPage>();
    CountingPage* page = owned.get();
    sheet.AddPage(std::move(owned));
    sheet.show();
    QPushButton* apply = sheet.Buttons()->button(QDialogButtonBox::Apply);
    EXPECT_FALSE(apply->isEnabled());
    sheet.SetModified(page, true);
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(page->oks, 1);
    EXPECT_TRUE(sheet.isVisible());

    page->accepts = false;
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(page->oks, 2);
    EXPECT_TRUE(sheet.isVisible()) << "a page that kept its changes closed the sheet";
    page->accepts = true;
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(page->oks, 3);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

}  // namespace
