// The graph's own log lines: the setters show their argument, a drawn point
// its two coordinates, and a drawn curve its point count and first two
// points, -99.9 standing in for each point the curve lacks.
#include "protocol/api/KyPrimitiveGraphLegacy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tests/QLSTestCapture.h"

namespace {

using KyPrimitiveGraphLegacyTest = QLSTest;

}  // namespace

TEST_F(KyPrimitiveGraphLegacyTest, EachCallLogsItsSignatureWithWhatItWasGiven)
{
    KyPrimitiveGraphLegacy graph;
    graph.SetUpLibraryTable();
    struct Case {
        std::function<int32_t()> call;
        std::string signature;
        std::string shown;
    };
    std::vector<tPoint> none;
    std::vector<tPoint> one{{0.25F, 0.5F}};
    std::vector<tPoint> three{{1.0F, 2.0F}, {3.5F, -4.0F}, {5.0F, 6.0F}};
    const Case cases[] = {
        {[&] { return graph.DrawCurve(none); }, "KyPrimitiveGraphLegacy::DrawCurve(class std::vector<struct",
         "numpoints: 0: (-99.90, -99.90) (-99.90, -99.90)"},
        {[&] { return graph.DrawCurve(one); }, "KyPrimitiveGraphLegacy::DrawCurve(class std::vector<struct",
         "numpoints: 1: (0.25, 0.50) (-99.90, -99.90)"},
        {[&] { return graph.DrawCurve(three); }, "KyPrimitiveGraphLegacy::DrawCurve(class std::vector<struct",
         "numpoints: 3: (1.00, 2.00) (3.50, -4.00)"},
        {[&] {
             return graph.DrawPoint(tPoint{0.25F, 0.75F});
         },
         "KyPrimitiveGraphLegacy::DrawPoint(KyPrimitiveGraph::tPoint)", "(0.25, 0.75)"},
        {[&] { return graph.SetPointColor(0xFF); }, "KyPrimitiveGraphLegacy::SetPointColor(unsigned int)",
         "color = 0xFF"},
        {[&] { return graph.SetCurveColor(0xABC); }, "KyPrimitiveGraphLegacy::SetCurveColor(unsigned int)",
         "color = 0xABC"},
        {[&] { return graph.SetCurveStyle(-3); },
         "KyPrimitiveGraphLegacy::SetCurveStyle(enum KyPrimitiveGraph::tCurveStyle)", "style = -3"},
    };
    for (const Case& c : cases) {
        QLSCapture::Clear();
        EXPECT_EQ(c.call(), 0) << c.shown;
        QLSCapture::Collect();
        bool found = false;
        for (const std::string& line : QLSCapture::Lines()) {
            if (line.find(c.signature) != std::string::npos)
                found = found || line.find(c.shown) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no line of " << c.signature << " shows " << c.shown;
    }
}
