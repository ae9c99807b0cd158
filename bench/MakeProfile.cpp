// Writes the profiles the whole-process comparison runs torvin on.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ServerScale.h"

namespace {

// Two digits and a blank per byte, so pair needs four characters with the terminator. The bytes
// 0x92 0x10 become "92 10".
std::string hexText(const std::vector<unsigned char>& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    // Drops the last blank; the test is needed because pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

// One node whose DIMMs answer with the SPD images, in the order given.
std::string spdProfileJson(const std::vector<std::string>& files) {
    nlohmann::json dot = nlohmann::json::array();
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        if (!in) throw std::runtime_error(files[i] + ": cannot be read");
        // Stream buffer iterators take the bytes as they are, where formatted reading would skip
        // those that look like blanks. The parentheses around the first argument keep this from
        // being parsed as a function declaration.
        const std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (image.empty()) throw std::runtime_error(files[i] + ": is empty");
        // Instances are numbered from 1, so the first file answers at 4.3.5.11.1.
        dot.push_back(
            {{"path", "4.3.5.11." + std::to_string(i + 1)}, {"data", "00 00 7F 00"}, {"answer", hexText(image)}});
    }
    // The count equals the number of files, so each announced DIMM has an entry in dot.
    const nlohmann::json profile = {
        {"format", 1},
        {"description", "DIMMs answering with " + std::to_string(files.size()) + " SPD images"},
        {"sp", {{"kind", "dot"}, {"nodes", {{{"counts", {{"4.3.5.11", files.size()}}}, {"dot", dot}}}}}},
    };
    return profile.dump(1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a benchmark server profile to standard output"};
    int nodes = 1;
    int dimms = 0;
    double latencyMs = 0;
    std::vector<std::string> spdFiles;
    // With at most 255 nodes, the zero-based node index fits the single byte that DIMM serials
    // give it.
    app.add_option("--nodes", nodes, "SP nodes")->check(CLI::Range(1, 255));
    app.add_option("--dimms", dimms, "DIMMs per node, with one power supply per 8 and one DASD backplane per 16")
        ->check(CLI::Range(0, 255));
    app.add_option("--latency-ms", latencyMs, "Time the SP takes for every command")->check(CLI::Range(0.0, 60000.0));
    app.add_option("--spd", spdFiles, "Instead: one node whose DIMMs answer with these SPD images (.bin)")
        ->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    try {
        // Image files take precedence: the node, DIMM and latency options then have no effect.
        if (!spdFiles.empty()) {
            std::cout << spdProfileJson(spdFiles) << '\n';
        } else {
            spfw::bench::ServerScale scale = spfw::bench::componentScale(nodes, dimms);
            scale.latencyMs = latencyMs;
            std::cout << spfw::bench::profileJson(scale) << '\n';
        }
    } catch (const std::exception& e) {
        // The profile text is complete before it is written, so an unreadable or empty image
        // leaves standard output without a partial profile.
        std::cerr << "spfw_bench_profile: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
