// piplc <description.pipl> <resource.bin>: compiles a deliverable's PiPL description into the
// bytes of its PiPL resource (layout in PiplResource.cpp), which windres then links.
#include "PiplResource.h"

#include "host/Pipl.h"

#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: piplc <description.pipl> <resource.bin>\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bytes =
            pipl::Encode(pipl::FromDescription(host::readPipl(argv[1])));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "piplc: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "piplc: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
