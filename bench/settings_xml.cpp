// Two costs of the XML files, each against a reference, alternately in
// rounds in one process (median of 5 rounds, with their spread):
// - saving "Deravu.cfg" holding the 52 entries and 200 per-application wheel
//   keys (CConfigFile::Save: the document built, serialised and replaced)
//   against writing the same bytes to a new file, fsync and rename over the
//   old one; R = save time / raw write time;
// - reading a 1 MiB command-set-shaped document through CFileFormatXML and
//   walking every element with its attributes and text, against TinyXML-2
//   parsing and walking the same bytes; R = CFileFormatXML time / TinyXML-2
//   time. Both read from memory (the XML library's memory reader), so that
//   no file cache enters the figure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bench/FileBytes.h"
#include "bench/bench_support.h"
#include "platform/KyLock.h"
#include "platform/KyText.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

constexpr int kRounds = 5;
constexpr int kSavesPerRound = 40;
constexpr int kReadsPerRound = 5;
constexpr std::size_t kDocumentBytes = 1u << 20;

using Bench::FileText;
using Bench::RawReplace;

// A command set's shape: sections of banks of controls with their layers'
// command sets of commands, until the document is about `bytes` long.
std::string CommandSetDocument(std::size_t bytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AppSet>\n  <ControlBindings>\n";
    for (int section = 0; text.size() < bytes; ++section) {
        text += "    <Section ID=\"" + std::to_string(section % 18) + "\" NAME=\"Section " + std::to_string(section) +
                "\">\n      <Bank ID=\"0\" NAME=\"Bank A\">\n";
        for (int control = 0; control < 24; ++control) {
            text += "        <Control ID=\"SoftKey" + std::to_string(control) + "\" TYPE=\"Knob\">\n";
            text += "          <NormalKeys>\n            <CommandSet EVENT=\"1\">\n";
            text += "              <Command ID=\"1\" TYPE=\"Razev\">Transport/Play</Command>\n";
            text += "              <Command ID=\"2\" TYPE=\"Key\" MODS=\"4\">Ctrl+S</Command>\n";
            text +=
                "            </CommandSet>\n            <Label TEXT=\"Play &amp; Save\" ICON=\"play\" DIM=\"3\"/>\n";
            text += "          </NormalKeys>\n        </Control>\n";
        }
        text += "      </Bank>\n    </Section>\n";
    }
    return text + "  </ControlBindings>\n</AppSet>\n";
}

// A reader of bytes in memory.
class BytesReader : public CFileFormatXML {
public:
    explicit BytesReader(std::string_view bytes) : CFileFormatXML(bytes, u"AppSet", u"bench") {}
};

// Elements, attributes and the text units of the elements without child
// elements, met by walking every element.
std::size_t WalkXerces(CFileFormat& reader)
{
    std::size_t seen = 0;
    int depth = 0;
    CXmlAttributeMap attributes;
    tString text;
    tString name = reader.ReadFirstChildElement();
    for (;;) {
        if (!name.empty()) {
            reader.ReadAttributes(attributes);
            seen += 1 + attributes.size();
            const bool leaf = reader.ReadElementText(text);
            const tString child = reader.ReadFirstChildElement();
            if (!child.empty()) {
                ++depth;
                name = child;
                continue;
            }
            if (leaf)
                seen += text.size();
            name = reader.ReadNextSiblingElement();
            continue;
        }
        if (depth-- == 0)
            return seen;
        name = reader.ReadNextSiblingElement();
    }
}

std::size_t WalkTinyXml(const tinyxml2::XMLElement* root)
{
    std::size_t seen = 0;
    const tinyxml2::XMLElement* element = root->FirstChildElement();
    while (element != nullptr) {
        ++seen;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            ++seen;
        if (const tinyxml2::XMLElement* child = element->FirstChildElement()) {
            element = child;
            continue;
        }
        if (const tinyxml2::XMLNode* first = element->FirstChild(); first != nullptr && first->ToText() != nullptr)
            seen += KyWideString(first->Value()).size();
        while (element != nullptr && element != root && element->NextSiblingElement() == nullptr)
            element = element->Parent()->ToElement();
        element = element == nullptr || element == root ? nullptr : element->NextSiblingElement();
    }
    return seen;
}

bool CompareSaves(const std::string& folder)
{
    KyLock lock("bench settings");
    const std::string path = folder + "/Deravu.cfg";
    CDeravuSettings settings(path, lock);
    for (int32_t index = 0; index < CDeravuSettings::kEntryCount; ++index) {
        const CDeravuSettings::Entry& entry = CDeravuSettings::Table()[static_cast<std::size_t>(index)];
        if (entry.section[0] != u'\0')
            settings.SetInt(index, entry.intDefault);
    }
    CConfigEntries wheels;
    for (int app = 0; app < 200; ++app)
        wheels.emplace_back(
            CDeravuSettings::WheelSensKeyName(app % 3, u"Application " + KyWideString(std::to_string(app))), u"0.5");
    settings.SetEntries(u"WheelSens", wheels);
    if (settings.CConfigFile::Save() != 0)
        return false;
    const std::string bytes = FileText(path);
    const std::string raw = folder + "/raw.cfg";
    Bench::Rounds rounds;
    if (!Bench::AlternateRounds(
            kRounds, kSavesPerRound, [&](int) { return settings.CConfigFile::Save() == 0; },
            [&](int) { return RawReplace(raw + ".new", raw, bytes); }, rounds))
        return false;
    if (FileText(path) != bytes || FileText(raw) != bytes)
        return false;
    Bench::PrintRatio("cfg save / raw write ratio", rounds.ratios,
                      ("(" + std::to_string(bytes.size()) + " bytes, 52 entries, 200 application keys)").c_str());
    return true;
}

bool CompareReads()
{
    const std::string document = CommandSetDocument(kDocumentBytes);
    std::size_t xercesSeen = 0;
    std::size_t tinySeen = 0;
    Bench::Rounds rounds;
    if (!Bench::AlternateRounds(
            kRounds, kReadsPerRound,
            [&](int) {
                BytesReader reader(document);
                xercesSeen = WalkXerces(reader);
                return reader.Result() == CFileFormatXML::ReadResult::Parsed && xercesSeen > 0;
            },
            [&](int) {
                tinyxml2::XMLDocument parsed;
                if (parsed.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
                    return false;
                tinySeen = WalkTinyXml(parsed.RootElement());
                return tinySeen > 0;
            },
            rounds))
        return false;
    if (xercesSeen != tinySeen) {
        std::fprintf(stderr, "the readers disagree: %zu against %zu\n", xercesSeen, tinySeen);
        return false;
    }
    Bench::PrintRatio("xml read xerces / tinyxml2 ratio", rounds.ratios,
                      ("(" + std::to_string(document.size()) + " bytes, " + std::to_string(xercesSeen) +
                       " elements, attributes and text units)")
                          .c_str());
    return true;
}

}  // namespace

int main()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "bench-settings-xml").string();
    std::filesystem::create_directories(folder);
    const bool saved = CompareSaves(folder);
    const bool read = CompareReads();
    std::filesystem::remove_all(folder);
    if (!saved || !read) {
        std::fprintf(stderr, "a run went wrong\n");
        return 1;
    }
    return 0;
}
