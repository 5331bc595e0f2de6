// The simulated host's parameter list and its answers to value requests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "adapters/kivas/hostsim/HostParameterList.h"

namespace {

// The float's bytes in the machine's own order, which is how the expected answers are compared.
std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST(HostParameterListTest, ReadsTheValueAndRefusesWhatIsNoList)
{
    std::vector<HostParameter> list;
    std::string error;
    ASSERT_TRUE(
        ParseHostParameters(R"([{"id": 4, "path": "Mixer|1|Mute", "type": 1, "value": 1}, {"id": 5}])", list, error))
        << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, 1);
    EXPECT_EQ(list[1].value, 0);
    EXPECT_FALSE(list[1].type.has_value());
    // In turn: a value that is text, a negative id, an unknown key, an array whose bracket is
    // never closed, and a second array after a complete one.
    for (const char* bad : {R"([{"id": 1, "value": "on"}])", R"([{"id": -1}])", R"([{"id": 1, "colour": 2}])",
                            R"([{"id": 1})", R"([] [])"}) {
        EXPECT_FALSE(ParseHostParameters(bad, list, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(HostParameterListTest, AnswersByTheDeclaredType)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::optional<double> type;
        double value;
        bool answered;
        uint16_t answerType;
        std::vector<uint8_t> data;
    } cases[] = {
        {"a Bool, any value not 0 as 1", 1.0, 5.0, true, 1, {1}},
        {"a Bool of 0", 1.0, 0.0, true, 1, {0}},
        {"a Float", 2.0, -12.5, true, 2, FloatBytes(-12.5f)},
        {"a Float of NaN as 0", 2.0, nan, true, 2, FloatBytes(0.0f)},
        {"a type read as the library truncates it", 8.9, 7.0, true, 8, {7}},
        {"a Byte kept within a byte", 8.0, 300.0, true, 8, {255}},
        {"a Byte below 0", 8.0, -3.0, true, 8, {0}},
        {"a text parameter", 3.0, 1.0, false, 0, {}},
        {"no declared type", std::nullopt, 1.0, false, 0, {}},
        {"a NaN type", nan, 1.0, false, 0, {}},
        {"a type past int32", 4294967297.0, 1.0, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostParameter parameter;
        parameter.type = c.type;
        parameter.value = c.value;
        uint16_t type = 0;
        std::vector<uint8_t> data;
        ASSERT_EQ(HostAnswerData(parameter, type, data), c.answered);
        // For a refused parameter only the false result is checked; the 0 and empty data in those
        // rows are fillers, not a promise about the outputs.
        if (c.answered) {
            EXPECT_EQ(type, c.answerType);
            EXPECT_EQ(data, c.data);
        }
    }
}

}  // namespace
