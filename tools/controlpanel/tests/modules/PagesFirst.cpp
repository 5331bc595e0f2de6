// A page module that adds one page, "First".
#include "TestPage.h"

extern "C" __attribute__((visibility("default"))) void AddPages(IControlSheet* sheet)
{
    sheet->AddPage(std::make_unique<TestPage>("First"));
}
