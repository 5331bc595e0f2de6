// A page module that adds two pages, "Second A" and "Second B".
#include "TestPage.h"

extern "C" __attribute__((visibility("default"))) void AddPages(IControlSheet* sheet)
{
    sheet->AddPage(std::make_unique<TestPage>("Second A"));
    sheet->AddPage(std::make_unique<TestPage>("Second B"));
}
