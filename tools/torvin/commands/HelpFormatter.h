#pragma once
#include <CLI/CLI.hpp>
#include <string>

namespace torvin::cli {

// --help within 80 columns: descriptions and footers wrapped, beside their
// option for an option's; in a
// list of commands only the first line of each command's description, which
// its own help shows in full.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();

    std::string make_description(const CLI::App* app) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    // The option's own text ("FILE") only: what it excludes is in its description.
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_footer(const CLI::App* app) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
};

}  // namespace torvin::cli
