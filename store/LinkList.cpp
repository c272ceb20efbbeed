/*
 * Finds, removes and swaps entries of a list whose word 0 holds the count.
 */
#include "store/LinkList.h"

#include <utility>

namespace zelvane {

Word FindInList(const ListWords& list, Word node) {
    Word n = list[0];
    for (Word k = 1; k <= n && k < kListWords; ++k)
        if (list[k] == node) return k;
    return 0;
}

void RemoveFromList(LinkList list, Word position) {
    Word n = list.entries[0];
    // Example: entries 3,a,b,c with position 2 become 2,a,c,0, and the weights move with them; a
    // count that fills the array is refused.
    if (position < 1 || position > n || n >= kListWords) return;
    for (Word k = position; k < n; ++k) {
        list.entries[k] = list.entries[k + 1];
        list.weights[k] = list.weights[k + 1];
    }
    list.entries[n] = 0;  // the weight Word there keeps its value
    list.entries[0] = n - 1;
}

void SwapInList(LinkList list, Word i, Word j) {
    // The positions are checked against the array, not against the list's count.
    if (i == j || i < 1 || j < 1 || i >= kListWords || j >= kListWords) return;
    std::swap(list.entries[i], list.entries[j]);
    std::swap(list.weights[i], list.weights[j]);
}

}  // namespace zelvane
