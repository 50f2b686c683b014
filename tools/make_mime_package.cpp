// Writes the MIME package of the two file types, the same text the program's
// file association writes for one user, for installing system-wide.
//
//   make_mime_package OUT.xml
#include <cstdio>
#include <string>

#include "common/fileio.h"
#include "desktop/association.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_mime_package OUT.xml\n", stderr);
        return 2;
    }
    const std::string text = ym::mimePackageText();
    if (ym::Status st = ym::writeFileAtomic(argv[1], text.data(), text.size()); !st) {
        std::fprintf(stderr, "make_mime_package: %s\n", st.message.c_str());
        return 1;
    }
    return 0;
}
