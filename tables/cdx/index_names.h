// Names of bags and tags.
//
// Bag file name: the name given, ".cdx" added when it has no extension. A table's production bag
// has the table's base name with ".cdx" (or no extension), letter case not significant. An open
// bag is found by folder, base name and extension compared without regard to case; a part the
// searched name lacks matches any. Tag names: trailing spaces dropped, a to z upper-cased, at
// most 10 characters.
#pragma once

#include <string>
#include <string_view>

namespace velmora::tables::cdx {

struct NameParts {
    std::string folder;  // paths::folderOf: "" when none
    std::string base;
    std::string ext;  // with its dot; "" when none
};

NameParts splitName(std::string_view path);
std::string bagFileName(std::string_view name);
std::string productionBagPath(std::string_view tablePath);
bool isProductionBag(std::string_view bagName, std::string_view tableFileName);
bool namesSameBag(std::string_view searched, std::string_view openPath);
std::string tagNameOf(std::string_view name);

}  // namespace velmora::tables::cdx
