// The one table of file-name cases that every layer resolving names must answer alike, and a
// scratch folder that lays a case out on disk.
//
// A case names its entries with placeholders for the caller's own file name N (each caller has
// its own: its extension, or a name it cannot choose, like the error log's): "{N}" as given, "{U}"
// upper-cased, "{L}" lower-cased and "{S}" with the case of every letter swapped. N must hold
// both upper-case and lower-case letters and begin with an upper-case one, so that in byte
// order {U} < {N} < {L} and {U} < {S}. The asked path always ends in {N}.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace velmora::paths::testing {

struct CaseEntry {
    std::string path;  // below the scratch folder
    bool folder = false;
};

struct ResolverCase {
    const char* what;
    std::vector<CaseEntry> entries;
    std::string asked;      // below the scratch folder
    int found;              // index into entries; -1 when the name reaches no file
    bool fromRoot = false;  // asked as an absolute path, upper-cased from the root folder down
};

inline const std::vector<ResolverCase>& resolverCases() {
    static const std::vector<ResolverCase> cases = {
        {"the exact name wins over its case variants", {{"{U}"}, {"{N}"}, {"{L}"}}, "{N}", 1},
        {"one case variant", {{"{L}"}}, "{N}", 0},
        {"several case variants: the least in byte order", {{"{L}"}, {"{S}"}, {"{U}"}}, "{N}", 2},
        {"a folder of the exact name is passed over for the file",
         {{"{N}", true}, {"{L}"}},
         "{N}",
         1},
        {"a folder alone is no file", {{"{N}", true}}, "{N}", -1},
        {"no entry of the name", {{"Other.txt"}}, "{N}", -1},
        {"folders on the way in another case", {{"Sub/Deep/{N}"}}, "SUB/deep/{N}", 0},
        {"a file with a folder's name is passed over for the folder",
         {{"SUB"}, {"sub/{N}"}},
         "Sub/{N}",
         1},
        {"a missing folder", {{"{N}"}}, "Nowhere/{N}", -1},
        {"from the root folder, every folder upper-cased", {{"Sub/{N}"}}, "Sub/{N}", 0, true},
    };
    return cases;
}

inline std::string upperCased(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

inline std::string lowerCased(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

inline std::string swapCased(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The case's text with the placeholders replaced for the name.
inline std::string forName(std::string text, const std::string& name) {
    const std::pair<const char*, std::string> forms[] = {{"{N}", name},
                                                         {"{U}", upperCased(name)},
                                                         {"{L}", lowerCased(name)},
                                                         {"{S}", swapCased(name)}};
    for (const auto& [mark, form] : forms)
        for (size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, 3, form);
    return text;
}

// A scratch folder holding one case's entries. Each file is made by `write(path, index)`, so a
// caller can tell by the content which entry it reached.
class CaseFolder {
  public:
    CaseFolder(const ResolverCase& c, const std::string& name,
               const std::function<void(const std::string&, int)>& write) {
        root_ = std::filesystem::canonical(folder_.path()).string();
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const std::string path = root_ + "/" + forName(c.entries[i].path, name);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            if (c.entries[i].folder)
                std::filesystem::create_directory(path);
            else
                write(path, static_cast<int>(i));
            entries_.push_back(path);
        }
        const std::string asked = root_ + "/" + forName(c.asked, name);
        asked_ =
            c.fromRoot ? upperCased(asked.substr(0, asked.size() - name.size())) + name : asked;
    }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    const std::string& asked() const { return asked_; }
    const std::string& root() const { return root_; }
    // The index of the entry at path (as a caller answered it), -1 when it is none of them.
    int indexOf(const std::string& path) const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i] == path) return static_cast<int>(i);
        return -1;
    }

  private:
    velmora::testing::ScratchFolder folder_{"velmora-names"};
    std::string root_;
    std::string asked_;
    std::vector<std::string> entries_;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace velmora::paths::testing
