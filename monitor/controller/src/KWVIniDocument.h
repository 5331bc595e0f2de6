// KWVIniDocument: an INI file in the private-profile manner, edited key by
// key: sections and keys compare without regard to ASCII case, a written
// key replaces its line or joins the end of its section, and everything
// else in the file stays as it was. Written whole and atomically.
#pragma once

#include <optional>
#include <string>
#include <vector>

class KWVIniDocument {
public:
    // The largest file read; a larger one is not this program's.
    static constexpr size_t kLargestFile = 4 * 1024 * 1024;

    // The file's text; a missing file gives an empty document. One that
    // exists but cannot be read (or is too large) gives an empty document
    // that refuses to be written, so that nothing of it is lost.
    static KWVIniDocument Read(const std::string& path);
    // Writes the text to a temporary file beside path and renames it into
    // place; false when it could not.
    bool Write(const std::string& path) const;

    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // The sections' names in file order.
    std::vector<std::string> SectionNames() const;
    std::string Text() const;

private:
    // The index of the section's header line, or -1.
    int FindSection(const std::string& section) const;
    std::vector<std::string> lines_;
    bool writable_ = true;
};

// The value encodings of the set-up file.
namespace KWVIni {

std::string ReadString(const KWVIniDocument& file, const std::string& section, const std::string& key,
                       const std::string& fallback);
int ReadInt(const KWVIniDocument& file, const std::string& section, const std::string& key, int fallback);
float ReadFloat(const KWVIniDocument& file, const std::string& section, const std::string& key, float fallback);
// At most capacity values into destination; the rest stays. False when the
// key is missing (destination untouched).
bool ReadIntList(const KWVIniDocument& file, const std::string& section, const std::string& key, int* destination,
                 int capacity);
bool ReadFloatList(const KWVIniDocument& file, const std::string& section, const std::string& key, float* destination,
                   int capacity);
// The bytes of a structure of exactly size bytes with a good checksum.
bool ReadStruct(const KWVIniDocument& file, const std::string& section, const std::string& key, void* destination,
                int size);

void WriteString(KWVIniDocument& file, const std::string& section, const std::string& key, const std::string& value);
void WriteInt(KWVIniDocument& file, const std::string& section, const std::string& key, int value);
void WriteFloat(KWVIniDocument& file, const std::string& section, const std::string& key, float value);
// Nothing written, and false, for no values.
bool WriteIntList(KWVIniDocument& file, const std::string& section, const std::string& key, const int* values,
                  int count);
void WriteFloatList(KWVIniDocument& file, const std::string& section, const std::string& key, const float* values,
                    int count);
void WriteStruct(KWVIniDocument& file, const std::string& section, const std::string& key, const void* bytes, int size);

}  // namespace KWVIni
