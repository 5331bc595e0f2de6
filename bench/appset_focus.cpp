// Two costs of an application's command set, each against a reference,
// alternately in rounds in one process (median of 5 rounds, with their
// spread):
// - a focus change to an application whose set of 16 banks lies in the
//   user's folder (CQV2User::LoadAndApplyAppSet: the file found, read through
//   the command-set factory, completed from the default sets, put on the
//   unit sections and node event 66 raised) against TinyXML-2 parsing the
//   same bytes from memory; R = focus load time / parse time;
// - its save (CQV2User::SaveAppSetToFolder: the set serialised and the file
//   replaced) against writing the same bytes to a new file, fsync and rename
//   over the old one; R = save time / raw write time.
#include <fcntl.h>
#include <unistd.h>

#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/FileBytes.h"
#include "bench/bench_support.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"

namespace {

constexpr int kRounds = 5;
constexpr int kLoadsPerRound = 20;
constexpr int kSavesPerRound = 20;
constexpr int kBanks = 16;
constexpr int kKeys = 12;

using Bench::FileText;
using Bench::RawReplace;

// Section 1 of 16 banks of 12 keys, each typing a key and labelled.
std::string SixteenBankSet()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppSet><AppSetWide><AppName>Bench</AppName>"
        "</AppSetWide><ControlBindings><Section ID=\"1\" NAME=\"Soft keys\">";
    for (int bank = 0; bank < kBanks; ++bank) {
        text += "<Bank ID=\"" + std::to_string(bank) + "\" SIZE=\"12\"><NormalKeys>";
        for (int key = 1; key <= kKeys; ++key)
            text += "<Control ID=\"SoftKey" + std::to_string(key) + "\" TYPE=\"SmartSwitch\"><Label NAME=\"Key " +
                    std::to_string(key) +
                    "\"/><CommandSet><Command ID=\"1\" TYPE=\"Key\" LCTL=\"ON\">ab</Command>"
                    "<Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command></CommandSet></Control>";
        text += "</NormalKeys></Bank>";
    }
    return text + "</Section></ControlBindings></AppSet>\n";
}

bool Run(const std::string& folder)
{
    const std::string user = folder + "/user";
    std::filesystem::create_directories(user);
    std::ofstream(user + "/Bench.xml") << SixteenBankSet();
    const std::string bytes = FileText(user + "/Bench.xml");

    CQV2Surface root;
    root.AddSection(std::make_shared<CQV2SurfaceSectionSoftKey>("Keys", &root, 1, kKeys), 0);
    CQV2Surface::SetCurrent(&root);
    int applied = 0;
    CQV2User::Environment environment;
    environment.notifyAll = [&applied](int32_t code) { applied += code == CQV2User::kAppliedEvent ? 1 : 0; };
    CQV2User manager({user, folder + "/dynamic", folder + "/factory"}, std::move(environment));
    CAppInfo app;
    app.application = u"Bench";

    Bench::Rounds loads;
    const bool loaded = Bench::AlternateRounds(
        kRounds, kLoadsPerRound,
        [&](int) {
            manager.UnloadAppSet(app);
            const int before = applied;
            manager.LoadAndApplyAppSet(app, CQV2User::kAllSurfaces, 0);
            const auto set = manager.FindLoadedAppSet(u"Bench");
            return set && set->GetSection(1)->GetBankCount() == uint64_t(kBanks) && applied == before + 1;
        },
        [&](int) {
            tinyxml2::XMLDocument parsed;
            return parsed.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
        },
        loads);

    Bench::Rounds saves;
    const std::string raw = folder + "/raw.xml";
    const auto set = manager.FindLoadedAppSet(u"Bench");
    // The reference writes the bytes of a first save.
    if (set) {
        set->MarkModified();
        manager.SaveAppSetToFolder(user, app);
    }
    const std::string saved = FileText(user + "/Bench.xml");
    const bool wrote = loaded && set && !saved.empty() &&
                       Bench::AlternateRounds(
                           kRounds, kSavesPerRound,
                           [&](int) {
                               set->MarkModified();
                               manager.SaveAppSetToFolder(user, app);
                               return !set->IsModified();
                           },
                           [&](int) { return RawReplace(raw + ".new", raw, saved); }, saves);
    CQV2Surface::SetCurrent(nullptr);
    if (!loaded || !wrote)
        return false;
    Bench::PrintRatio("focus load+apply / parse ratio", loads.ratios,
                      ("(" + std::to_string(bytes.size()) + " bytes, 16 banks of 12 keys)").c_str());
    Bench::PrintRatio("save / raw write ratio", saves.ratios, "(the saved file's bytes)");
    return true;
}

}  // namespace

int main()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "bench-appset-focus").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const bool ran = Run(folder);
    std::filesystem::remove_all(folder);
    if (!ran) {
        std::fprintf(stderr, "a run went wrong\n");
        return 1;
    }
    return 0;
}
