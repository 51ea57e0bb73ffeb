/*
 * Splits paths into folder, base name and extension, and applies the bag and tag naming rules to
 * those parts, comparing names without regard to letter case.
 */
#include "tables/cdx/index_names.h"

#include "paths/file_names.h"
#include "runtime/text.h"

namespace velmora::tables::cdx {

NameParts splitName(std::string_view path) {
    NameParts p;
    p.folder = paths::folderOf(path);
    const std::string leaf = paths::nameOf(path);
    // Only the last dot splits, and a leading dot belongs to the base. Example: Sales.Cdx gives
    // base Sales and ext .Cdx; .hidden is all base.
    size_t dot = leaf.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        p.base = leaf;
    } else {
        p.base = leaf.substr(0, dot);
        p.ext = leaf.substr(dot);
    }
    return p;
}

std::string bagFileName(std::string_view name) {
    NameParts p = splitName(name);
    std::string out(name);
    // Example: orders becomes orders.cdx, while orders.idx is returned unchanged.
    if (p.ext.empty()) out += ".cdx";
    return out;
}

std::string productionBagPath(std::string_view tablePath) {
    NameParts p = splitName(tablePath);
    return paths::joinPath(p.folder, p.base + ".cdx");
}

bool isProductionBag(std::string_view bagName, std::string_view tableFileName) {
    NameParts b = splitName(bagName), t = splitName(tableFileName);
    return rt::equalsNoCase(b.base, t.base) && (b.ext.empty() || rt::equalsNoCase(b.ext, ".cdx"));
}

bool namesSameBag(std::string_view searched, std::string_view openPath) {
    NameParts s = splitName(searched), o = splitName(openPath);
    // Leading ./ pairs are stripped so that ./data and data match; a lone ./ is kept as it is.
    auto folderOf = [](std::string f) {
        while (f.size() > 2 && f.compare(0, 2, "./") == 0)
            f.erase(0, 2);
        return f;
    };
    if (!s.folder.empty() && !rt::equalsNoCase(folderOf(s.folder), folderOf(o.folder)))
        return false;
    if (!rt::equalsNoCase(s.base, o.base)) return false;
    return s.ext.empty() || rt::equalsNoCase(s.ext, o.ext);
}

std::string tagNameOf(std::string_view name) {
    std::string s(name);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    s = rt::upperAscii(s);
    // Example: customer_name becomes CUSTOMER_N.
    if (s.size() > 10) s.resize(10);
    return s;
}

}  // namespace velmora::tables::cdx
