// The map tool's commands. Each returns the process exit code and throws
// FileError (or std::runtime_error for bad arguments) with a one-line text.
#pragma once

#include <string>
#include <vector>

namespace zelvane::maptool {

int Check(const std::string& file);
int Dump(const std::string& file, bool json);
int View(const std::string& file, int node, const std::vector<std::string>& steps, bool json,
         bool save);
int CompactMap(const std::string& file, const std::string& out);
int Search(const std::string& file, const std::string& text, int presses);
int Sample(const std::string& out, const std::string& dataDir);
int Generate(const std::string& out, int count, unsigned seed, bool halfUnreachable);

int Export(const std::string& file, const std::string& format, const std::string& out);
int Import(const std::string& source, const std::string& format, const std::string& out,
           const std::string& into, int under);
int GenerateExtreme(const std::string& out, unsigned seed);
int CheckAttachments(const std::string& file, const std::string& base);
int RelinkMap(const std::string& file, const std::string& folder, const std::string& base,
              const std::string& out);

}  // namespace zelvane::maptool
