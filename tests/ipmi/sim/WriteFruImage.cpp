// write_fru_image OUT [board MFG NAME SERIAL PART] [product MFG NAME PART SERIAL]:
// writes a FRU inventory image for ipmi_sim's mc_add_fru_data, for scripts
// that start a simulated BMC outside the tests (the QEMU guest's).
#include <cstring>
#include <fstream>
#include <iostream>

#include "FruImage.h"

using namespace spfw::test;

int main(int argc, char** argv) {
    std::optional<BoardArea> board;
    std::optional<ProductArea> product;
    int i = 2;
    if (i + 4 < argc && std::strcmp(argv[i], "board") == 0) {
        board = BoardArea{argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]};
        i += 5;
    }
    if (i + 4 < argc && std::strcmp(argv[i], "product") == 0) {
        product = ProductArea{argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]};
        i += 5;
    }
    if (argc < 3 || i != argc) {
        std::cerr << "usage: write_fru_image OUT [board MFG NAME SERIAL PART] [product MFG NAME PART SERIAL]\n";
        return 2;
    }
    const std::vector<std::uint8_t> image = fruImage(board, product);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::cerr << "write_fru_image: " << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
