// "合并冲突": the fields and links that this machine and another place
// changed differently, each with both values; the user picks one of each
// (this machine's unless changed). Closing it keeps the choices shown.
#pragma once

#include <QDialog>
#include <set>
#include <string>
#include <vector>

#include "merge/Merge.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zelvane {

class ConflictDialog : public QDialog {
public:
    // `merged`: the merge made with this machine's values, whose conflicts
    // are shown; `source`: where the other version came from (a file name).
    ConflictDialog(const MergeResult& merged, const QString& source, QWidget* owner);

    // The keys of the conflicts decided for the other version (MergeOptions::takeTheirs).
    std::set<std::string> TakeTheirs() const;
    int Rows() const { return int(groups_.size()); }
    // Row `row`: take the other version's value (else this machine's).
    void Choose(int row, bool theirs);

    QLabel* Hint = nullptr;
    QTableWidget* Table = nullptr;
    QPushButton *AllOursButton = nullptr, *AllTheirsButton = nullptr, *OkButton = nullptr;

private:
    std::vector<QButtonGroup*> groups_;  // per row: 0 ours, 1 theirs
    std::vector<std::string> keys_;      // per row; "" for a row that offers no choice
};

// What a conflict is about, as a user reads it ("“工作”的名称"); UTF-8 captions,
// map bytes turned to text.
QString ConflictSubject(const Conflict& conflict, const TNodes& merged);

}  // namespace zelvane
