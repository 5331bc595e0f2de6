// The boundary peer's commands of knob-map sets, maps and entries: a set
// made on a node (with a name), a map of a form factor and an entry at a
// position with a colour, a set renamed or destroyed, a batch begun or
// ended, and a node's function ids and set ids listed.
#include <cstdint>
#include <string>
#include <vector>

#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeerSession.h"

namespace BoundaryPeer {
namespace {

// A JSON array of texts.
std::string TextArray(const std::vector<tString>& texts)
{
    std::string json = "[";
    for (const tString& text : texts) {
        // The opening bracket alone has size 1, so a longer text means that an element was already
        // written. Empty texts count too, as their quotes add to the length: two of them give
        // ["",""], and no texts at all give [].
        if (json.size() > 1)
            json += ",";
        json += JsonQuote(Utf8FromWide(text));
    }
    return json + "]";
}

}  // namespace

std::vector<Session::Command> Session::KnobMapCommands()
{
    // The number in a row counts the arguments that must be there. NAME of kmset is optional and
    // left out of its 3, so that handler tests the size before it reads words[4].
    return {
        {"kmset", "NODE FUNCTION SET [NAME]", 3, &Session::KnobMapSet},
        {"kmmap", "NODE FUNCTION SET FORMFACTOR", 4, &Session::KnobMapMap},
        {"kmentry", "NODE FUNCTION SET FORMFACTOR POSITION COLOR", 6, &Session::KnobMapEntry},
        {"kmname", "NODE FUNCTION SET NAME", 4, &Session::KnobMapName},
        {"kmdestroy", "NODE FUNCTION SET", 3, &Session::KnobMapDestroy},
        {"kmbatch", "NODE 1|0", 2, &Session::KnobMapBatch},
        {"kmfunctions", "NODE", 1, &Session::KnobMapFunctions},
        {"kmsetids", "NODE FUNCTION", 2, &Session::KnobMapSetIds},
    };
}

void* Session::KnobMapSetAt(const Words& words, JsonLine& result)
{
    // The commands that use this lookup all begin with NODE FUNCTION SET, so the whole command
    // line is passed and words[1] to words[3] are read here.
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return nullptr;
    KyTextArgument function(WideFromUtf8(words[2].c_str())), id(WideFromUtf8(words[3].c_str()));
    void* wrapper = nullptr;
    void* set = nullptr;
    const int32_t status =
        RazevExports::KyNodeGetKnobMapSet(node->handle, function.record(), id.record(), &wrapper, &set);
    // Status 0 without a set is refused too, so callers test only the pointer.
    if (status != 0 || set == nullptr) {
        result.Add("error", "no knob-map set " + words[2] + "/" + words[3]).Add("status", status);
        return nullptr;
    }
    return set;
}

void* Session::KnobMapAt(const Words& words, const std::string& formFactor, JsonLine& result)
{
    void* set = KnobMapSetAt(words, result);
    // The number stays 64 bits wide and is compared without narrowing: 4294967297 matches no map,
    // whereas cut to 32 bits it would become 1 and could pick the wrong one.
    int64_t wanted = 0;
    if (set == nullptr || !Number(formFactor, wanted, result))
        return nullptr;
    KyListResult wrappers, maps;
    const int32_t status = RazevExports::KyKnobMapSetGetKnobMaps(set, wrappers.record(), maps.record());
    if (status != 0) {
        result.Add("error", "no knob maps").Add("status", status);
        return nullptr;
    }
    // The first map with the wanted form factor is returned. A map whose form factor can't be read
    // is passed over and doesn't end the search.
    for (void* map : maps.Values()) {
        int32_t id = 0;
        if (RazevExports::KyKnobMapGetFormFactorID(map, &id) == 0 && id == wanted)
            return map;
    }
    // The export that listed the maps succeeded, so this 20 is set here and is not a status any
    // export returned.
    result.Add("error", "no knob map of form factor " + formFactor).Add("status", 20);
    return nullptr;
}

void Session::KnobMapSet(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    KyTextArgument function(WideFromUtf8(words[2].c_str())), id(WideFromUtf8(words[3].c_str()));
    void* wrapper = nullptr;
    void* set = nullptr;
    const int32_t status =
        RazevExports::KyNodeCreateKnobMapSet(node->handle, function.record(), id.record(), &wrapper, &set);
    // The name can be set only on a set that was made. With "kmset 0 f s My set" there are six
    // words and the name starts at words[4]. The printed status is that of the creation; kmname is
    // the command that reports the status of naming.
    if (status == 0 && set != nullptr && words.size() > 4) {
        KyTextArgument name(WideFromUtf8(Rest(words, 4).c_str()));
        RazevExports::KyKnobMapSetSetUserVisibleName(set, name.record());
    }
    result.Add("status", status);
}

void Session::KnobMapMap(const Words& words, JsonLine& result)
{
    void* set = KnobMapSetAt(words, result);
    int64_t formFactor = 0;
    // The range is checked before the cast to int32_t below, so a number too large is refused and
    // not turned into another form factor.
    if (set == nullptr || !NumberIn(words[4], INT32_MIN, INT32_MAX, "form factor", formFactor, result))
        return;
    void* wrapper = nullptr;
    void* map = nullptr;
    result.Add("status",
               RazevExports::KyKnobMapSetCreateKnobMap(set, static_cast<int32_t>(formFactor), &wrapper, &map));
}

void Session::KnobMapEntry(const Words& words, JsonLine& result)
{
    // The set and the map must be there already: KnobMapAt searches the maps of the set and makes
    // none.
    void* map = KnobMapAt(words, words[4], result);
    int64_t position = 0;
    // A colour takes all 32 bits without a sign. Its highest value, 4294967295, fits the int64_t
    // it is read into but would not fit an int32_t.
    int64_t color = 0;
    if (map == nullptr || !NumberIn(words[5], INT32_MIN, INT32_MAX, "position", position, result) ||
        !NumberIn(words[6], 0, UINT32_MAX, "color", color, result))
        return;
    void* wrapper = nullptr;
    void* entry = nullptr;
    const int32_t status = RazevExports::KyKnobMapGetEntry(map, static_cast<int32_t>(position), &wrapper, &entry, true);
    // The command prints one status: that of getting the entry when this yields none, otherwise
    // that of setting the colour.
    if (status != 0 || entry == nullptr) {
        result.Add("status", status);
        return;
    }
    result.Add("status", RazevExports::KyKnobMapEntrySetColor(entry, static_cast<uint32_t>(color)));
}

void Session::KnobMapName(const Words& words, JsonLine& result)
{
    void* set = KnobMapSetAt(words, result);
    if (set == nullptr)
        return;
    // The name runs from words[4] to the end of the line, as it does for kmset.
    KyTextArgument name(WideFromUtf8(Rest(words, 4).c_str()));
    result.Add("status", RazevExports::KyKnobMapSetSetUserVisibleName(set, name.record()));
}

void Session::KnobMapDestroy(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    KyTextArgument function(WideFromUtf8(words[2].c_str())), id(WideFromUtf8(words[3].c_str()));
    // The set is destroyed by its two ids and not by a handle, so it isn't looked up first. For an
    // unknown set the result therefore carries the export's own status and not the error of
    // KnobMapSetAt.
    result.Add("status", RazevExports::KyNodeDestroyKnobMapSet(node->handle, function.record(), id.record()));
}

void Session::KnobMapBatch(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    int64_t begin = 0;
    // 1 begins a batch and 0 ends it; other numbers are refused before the library is called.
    if (node == nullptr || !NumberIn(words[2], 0, 1, "begin", begin, result))
        return;
    RazevExports::KyNodeBatchKnobMapSetRelatedChanges(node->handle, static_cast<int32_t>(begin));
    // This 0 is written here and not taken from the export; it says only that the call was made.
    result.Add("status", 0);
}

void Session::KnobMapFunctions(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    KyListResult ids;
    const int32_t status = RazevExports::KyNodeGetFunctionIDs(node->handle, ids.record());
    // The list is read only after status 0. On failure "ids" is still printed, as [], so the
    // status is what tells a failure from a node without functions. TextArray has already quoted
    // the texts, so the array goes in as JSON.
    result.Add("status", status).AddJson("ids", TextArray(status == 0 ? ids.TakeOverTexts() : std::vector<tString>{}));
}

void Session::KnobMapSetIds(const Words& words, JsonLine& result)
{
    Object* node = ObjectAt(nodes_, words[1], "node", result);
    if (node == nullptr)
        return;
    // Set ids belong to one function of the node, so the function id goes in with the call. The
    // answer has the same form as that of kmfunctions, with [] on failure.
    KyTextArgument function(WideFromUtf8(words[2].c_str()));
    KyListResult ids;
    const int32_t status = RazevExports::KyNodeGetKnobMapSetIDs(node->handle, function.record(), ids.record());
    result.Add("status", status).AddJson("ids", TextArray(status == 0 ? ids.TakeOverTexts() : std::vector<tString>{}));
}

}  // namespace BoundaryPeer
