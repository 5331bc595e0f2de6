// The application's family and a Lumenar application's version class, from
// the kind text of its node, its name and its instance text.
#include <gtest/gtest.h>

#include "surfaceapp/node/CAppKind.h"

namespace {

using Family = CAppKind::Family;

// Class 1 reaches up to 9.0.0, class 2 covers what follows within 9, and 10 gives 0. A bare "9" is
// class 2 although "9.0.0" is class 1. The version is found inside longer text too, as in "Edit
// 9.0.0 (build 12)", while an empty text or a number too large for 32 bits gives 0. Families other
// than the first have class 0 whatever their version. The kind text goes before the application's
// name, which decides only when the kind text names no family, and the match depends on case.
TEST(AppKind, FamilyAndVersionClass)
{
    const struct {
        std::u16string kindText;
        std::u16string application;
        std::u16string instance;
        Family family;
        int32_t versionClass;
    } cases[] = {
        {u"Lumenar", u"Editor", u"8", Family::Lumenar, 1},
        {u"Lumenar", u"Editor", u"8.2.7", Family::Lumenar, 1},
        {u"Lumenar", u"Editor", u"9.0.0", Family::Lumenar, 1},
        {u"Lumenar", u"Editor", u"Edit 9.0.0 (build 12)", Family::Lumenar, 1},
        {u"Lumenar", u"Editor", u"9.0.1", Family::Lumenar, 2},
        {u"Lumenar", u"Editor", u"9.1", Family::Lumenar, 2},
        {u"Lumenar", u"Editor", u"9", Family::Lumenar, 2},
        {u"Lumenar", u"Editor", u"10.0.0", Family::Lumenar, 0},
        {u"Lumenar", u"Editor", u"", Family::Lumenar, 0},
        {u"Lumenar", u"Editor", u"99999999999.0.0", Family::Lumenar, 0},
        // The families are tried in order: Lumenar before the others.
        {u"Lumenar Reruraz", u"Framewright", u"9.0.0", Family::Lumenar, 1},
        {u"Brenica", u"Framewright", u"9", Family::Brenica, 0},
        {u"Corvessa Live", u"Mixer", u"", Family::Brenica, 0},
        {u"Reruraz", u"Mixer", u"9", Family::Reruraz, 0},
        {u"Brenica Reruraz", u"Mixer", u"", Family::Brenica, 0},
        {u"Other", u"Framewright Pro", u"", Family::Framewright, 0},
        {u"", u"Framewright", u"", Family::Framewright, 0},
        {u"", u"Mixer", u"9", Family::Other, 0},
        {u"lumenar", u"Mixer", u"9", Family::Other, 0},
    };
    for (const auto& c : cases) {
        CAppInfo identity;
        identity.application = c.application;
        identity.instance = c.instance;
        const CAppKind kind = ClassifyApplication(c.kindText, identity);
        // Copies each 16-bit unit into a char, which keeps the text readable because the kind
        // texts in the table are plain ASCII.
        const std::string label(c.kindText.begin(), c.kindText.end());
        EXPECT_EQ(kind.family, c.family) << label;
        EXPECT_EQ(kind.versionClass, c.versionClass)
            << label << " " << std::string(c.instance.begin(), c.instance.end());
    }
}

}  // namespace
