// Writes a manual page's scdoc source from its template: the line
// "{{options}}" becomes the option entries of the program's own table,
// the one --help prints from.
//   qv_man_options TEMPLATE OUTPUT en|ko
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "CommandLineOptions.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: qv_man_options TEMPLATE OUTPUT en|ko\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "qv_man_options: cannot read " << argv[1] << "\n";
    return 1;
  }
  const bool korean = std::string(argv[3]) == "ko";
  std::ostringstream out;
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "{{options}}") {
      out << afx_detail::manualOptionEntries(korean);
      replaced = true;
    } else {
      out << line << "\n";
    }
  }
  if (!replaced) {
    std::cerr << "qv_man_options: " << argv[1] << " has no {{options}} line\n";
    return 1;
  }
  std::ofstream file(argv[2]);
  file << out.str();
  return file.good() ? 0 : 1;
}
