#include "commands/HelpFormatter.h"

#include <sstream>

namespace torvin::cli {

namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kOptionColumn = 26;

// Paragraphs (split at newlines) filled to `width`, lines joined with '\n'.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::istringstream paragraphs(text);
    std::string paragraph;
    bool firstParagraph = true;
    while (std::getline(paragraphs, paragraph)) {
        if (!firstParagraph) out += '\n';
        firstParagraph = false;
        std::istringstream words(paragraph);
        std::string word;
        std::size_t column = 0;
        while (words >> word) {
            if (column > 0 && column + 1 + word.size() > width) {
                out += '\n';
                column = 0;
            } else if (column > 0) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
        }
    }
    return out;
}

}  // namespace

HelpFormatter::HelpFormatter() { column_width(kOptionColumn); }

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = app->get_description();
    return description.empty() ? std::string() : wrapped(description, kWidth) + "\n\n";
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    return wrapped(option->get_description(), kWidth - kOptionColumn);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    const std::string text = option->get_option_text();
    return text.empty() ? std::string() : " " + text;
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    return footer.empty() ? std::string() : wrapped(footer, kWidth) + "\n";
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    std::ostringstream out;
    const std::string description = sub->get_description();
    CLI::detail::format_help(out, sub->get_name(),
                             wrapped(description.substr(0, description.find('\n')), kWidth - kOptionColumn),
                             kOptionColumn);
    return out.str();
}

}  // namespace torvin::cli
