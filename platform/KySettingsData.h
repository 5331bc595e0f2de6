// KySettingsData: the in-memory image of the settings store (registry keys
// and their values under the two roots) and its text file format.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class KySettingsRoot { CurrentUser, LocalMachine };

// Text of a root as it opens a section header of the file.
std::string_view KySettingsRootName(KySettingsRoot root);

// One value of a key. String values hold their text; a value of any other
// type (only hand-edited files have them) keeps its right-hand side verbatim
// so that a rewrite of the file preserves it.
struct KySettingsValue {
    bool isString = true;
    std::string data;

    bool operator==(const KySettingsValue&) const = default;
};

// Registry names compare without regard to ASCII case, as the registry does.
struct KySettingsNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using KySettingsValues = std::map<std::string, KySettingsValue, KySettingsNameLess>;

class KySettingsData {
public:
    // Keys are full paths below their root ("Software\Dodoreze\Logging").
    // A path is valid when it has at least one name and no empty name.
    static bool IsValidKeyPath(std::string_view keyPath);

    // True when the key was created, or a key below it was.
    bool KeyExists(KySettingsRoot root, std::string_view keyPath) const;
    // The key's values, or null when the key itself was never created.
    const KySettingsValues* FindKey(KySettingsRoot root, std::string_view keyPath) const;
    // Creates the key when missing (its parents exist implicitly through it).
    KySettingsValues& CreateKey(KySettingsRoot root, std::string_view keyPath);
    // Removes the key and its values; the keys below it stay.
    void RemoveKey(KySettingsRoot root, std::string_view keyPath);
    // The names of the created keys one level below keyPath, in order.
    std::vector<std::string> ChildKeyNames(KySettingsRoot root, std::string_view keyPath) const;

    // Parses the file text. Lines that do not parse are skipped and counted.
    static KySettingsData Parse(std::string_view text, std::size_t* skippedLines = nullptr);
    std::string Serialize() const;
    // The same text into out, reusing its storage.
    void Serialize(std::string& out) const;
    // True when Parse(Serialize()) gives this data back: every key path is
    // valid and every value of another type is non-empty printable text.
    bool ReadsBackUnchanged() const;

    bool operator==(const KySettingsData&) const = default;

private:
    using Keys = std::map<std::string, KySettingsValues, KySettingsNameLess>;
    Keys& KeysOf(KySettingsRoot root) { return root == KySettingsRoot::CurrentUser ? user_ : machine_; }
    const Keys& KeysOf(KySettingsRoot root) const { return root == KySettingsRoot::CurrentUser ? user_ : machine_; }

    Keys user_;
    Keys machine_;
};
