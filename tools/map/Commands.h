// The map tool's commands. Each returns the process exit code and throws
// FileError (or std::runtime_error for bad arguments) with a one-line text.
#pragma once

#include <string>
#include <vector>

#include "store/KnownFile.h"
#include "store/Node.h"

namespace zelvane {
class BackupStore;
}

namespace zelvane::maptool {

// The backups of the user's maps; a write over a map goes through
// SaveChecked, which keeps a copy first and never overwrites a file that
// changed since it was read.
BackupStore& Backups();
void SaveChecked(const TNodes& nodes, KnownFile& known);
// Writes a map under a name the user gave (-o): what is there goes to the backups first.
void SaveNew(const TNodes& nodes, const std::string& path);

int Check(const std::string& file);
int Dump(const std::string& file, bool json);
int View(const std::string& file, int node, const std::vector<std::string>& steps, bool json,
         bool save);
int CompactMap(const std::string& file, const std::string& out);
int Search(const std::string& file, const std::string& text, int presses);
int Sample(const std::string& out, const std::string& dataDir);
// Lists the backups of `file` (newest first, numbered from 1); with
// `restore` > 0 makes that one the file again, keeping the current version.
int ListBackups(const std::string& file, int restore);
int Generate(const std::string& out, int count, unsigned seed, bool halfUnreachable);

int Export(const std::string& file, const std::string& format, const std::string& out);
int Import(const std::string& source, const std::string& format, const std::string& out,
           const std::string& into, int under);
int GenerateExtreme(const std::string& out, unsigned seed);
int CheckAttachments(const std::string& file, const std::string& base);
int RelinkMap(const std::string& file, const std::string& folder, const std::string& base,
              const std::string& out);

// Exit 0 the same, 1 different.
int DiffMaps(const std::string& a, const std::string& b, bool json);
// Writes the three-way merge to `out`; exit 0 clean, 1 with conflicts (listed).
// `takeTheirs`: keys of conflicts to decide for THEIRS.
int MergeMaps(const std::string& base, const std::string& ours, const std::string& theirs,
              const std::string& out, bool json, const std::vector<std::string>& takeTheirs);

}  // namespace zelvane::maptool
