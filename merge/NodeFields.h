// The fields of a node that a merge or a comparison looks at one by one.
#pragma once

#include <array>
#include <string>

#include "store/Node.h"

namespace zelvane {

enum class NodeField : unsigned char { Name, Param, Attach, Note, NameColor, IsUrl, Time };

inline constexpr std::array<NodeField, 7> kNodeFields = {
    NodeField::Name,      NodeField::Param, NodeField::Attach, NodeField::Note,
    NodeField::NameColor, NodeField::IsUrl, NodeField::Time};

// True when the field holds the same value in both nodes (times bit for bit,
// so a time that is no number equals itself).
bool SameField(const TNode& a, const TNode& b, NodeField field);
bool SameContent(const TNode& a, const TNode& b);  // every field above
void CopyField(TNode& to, const TNode& from, NodeField field);

// "name", "param"... for JSON and for the keys of conflicts.
const char* FieldId(NodeField field);
// "名称", "参数"... as the attribute dialog calls them (UTF-8).
const char* FieldCaption(NodeField field);
// The value as a user reads it, as map bytes (GB18030) like the texts:
// "2026-12-16 08:49:43", "0x00BBGGRR", "是"/"否".
std::string FieldValue(const TNode& node, NodeField field);
// A node time (days since 1899-12-30) as "YYYY-MM-DD HH:MM:SS".
std::string TimeText(double days);

}  // namespace zelvane
