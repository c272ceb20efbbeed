// Editing copies of a map as the window's commands do, and checking that a
// merged map is one the program loads without repairs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/LinkList.h"
#include "store/Links.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"

namespace zelvane::testing {

inline std::unique_ptr<TNodes> CopyOf(const TNodes& map) {
    auto copy = MakeEmptyMap();
    *copy = map;
    return copy;
}

// Removes the link father -> son on both sides, as the node menu's "delete link" does.
inline bool Unlink(TNodes& map, Word father, Word son) {
    const Word inSons = FindInList(map.Items[father].Sons, son);
    const Word inFathers = FindInList(map.Items[son].Fathers, father);
    if (inSons) RemoveFromList(map.Items[father].SonList(), inSons);
    if (inFathers) RemoveFromList(map.Items[son].FatherList(), inFathers);
    return inSons || inFathers;
}

inline bool Link(TNodes& map, Word father, Word son) {
    RecordingNotifier quiet;
    return AddLink(map, father, son, quiet);
}

// A new node named `name`, linked to nothing, in slot Count + 1.
inline Word CreateNamed(TNodes& map, const std::string& name) {
    const Word fresh = ++map.Count;
    map.Items[fresh].Name = name;
    map.Items[fresh].Time = 50000 + fresh;
    return fresh;
}

// What `zelvane-map check` finds: the map written and read again needs no repairs.
inline ::testing::AssertionResult LoadsWithoutRepairs(const TNodes& map) {
    if (map.Count > kMaxNodes) return ::testing::AssertionFailure() << "Count " << map.Count;
    try {
        auto again = MakeEmptyMap();
        LoadReport report;
        ParseMap(SerializeMap(map, "merged"), "merged", *again, &report);
        if (!report.repairs.empty()) return ::testing::AssertionFailure() << report.repairs.front();
        if (map.Count > 0 && (map.Root < 1 || map.Root > map.Count))
            return ::testing::AssertionFailure() << "root " << map.Root;
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << e.what();
    }
    return ::testing::AssertionSuccess();
}

// The names of a list's entries, for readable expectations.
inline std::vector<std::string> Names(const TNodes& map, const ListWords& list) {
    std::vector<std::string> names;
    for (Word k = 1; k <= list[0]; ++k) names.push_back(map.Items[list[k]].Name);
    return names;
}

// The slot of the node named `name`, 0 when there is none.
inline Word Named(const TNodes& map, const std::string& name) {
    for (Word i = 1; i <= map.Count; ++i)
        if (map.Items[i].Name == name) return i;
    return 0;
}

}  // namespace zelvane::testing
