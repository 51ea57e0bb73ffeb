// The commands of dbftool, each returning the process exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora::tools::dbftool {

// create FILE NAME:TYPE:WIDTH[:DEC] ...
int create(const std::string& file, const std::vector<std::string>& columns, std::ostream& err);
// dump FILE: header, columns, every record.
int dump(const std::string& file, std::ostream& out, std::ostream& err);
// append FILE: one record per line of `in`, the line's bytes in NOME.
int append(const std::string& file, std::istream& in, std::ostream& err);
// replace FILE: lines "RECNO<TAB>VALUE", NOME of that record assigned.
int replace(const std::string& file, std::istream& in, std::ostream& err);

}  // namespace velmora::tools::dbftool
