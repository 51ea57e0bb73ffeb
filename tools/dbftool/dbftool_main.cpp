// dbftool: a developer tool that drives the table engine from the command line.
//
//   dbftool create FILE NAME:TYPE:WIDTH[:DEC] ...
//   dbftool dump FILE
//   dbftool append FILE     (values from standard input, one per line, into NOME)
//   dbftool replace FILE    (lines "RECNO<TAB>VALUE" from standard input)
#include <iostream>
#include <string>
#include <vector>

#include "tools/dbftool/dbftool_commands.h"

namespace {
int usage() {
    std::cerr << "usage: dbftool create FILE NAME:TYPE:WIDTH[:DEC] ...\n"
                 "       dbftool dump FILE\n"
                 "       dbftool append FILE < values\n"
                 "       dbftool replace FILE < recno-tab-value lines\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    namespace t = velmora::tools::dbftool;
    if (argc < 3) return usage();
    const std::string cmd = argv[1];
    const std::string file = argv[2];
    if (cmd == "create") {
        std::vector<std::string> cols(argv + 3, argv + argc);
        if (cols.empty()) return usage();
        return t::create(file, cols, std::cerr);
    }
    if (argc != 3) return usage();
    if (cmd == "dump") return t::dump(file, std::cout, std::cerr);
    if (cmd == "append") return t::append(file, std::cin, std::cerr);
    if (cmd == "replace") return t::replace(file, std::cin, std::cerr);
    return usage();
}
