#include "batch/batch_output.h"

#include <cstring>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "batch/batch_options.h"
#include "ui/error.h"
#include "ui/lines.h"

namespace batch {

namespace {

constexpr const char* kOutputOption = "--output";
constexpr const char* kCannotWrite = "zeva-batch: cannot write to standard output";

// Gathers what a command writes into lines, one at each "\n".
class LineCollector : public std::streambuf {
public:
    ui::Lines take() {
        if (!pending_.empty()) {
            lines_.add(pending_);
            pending_.clear();
        }
        return std::move(lines_);
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::string_view text(s, static_cast<std::size_t>(n));
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                pending_.append(text);
                break;
            }
            if (pending_.empty()) {
                lines_.add(text.substr(0, end));
            } else {
                pending_.append(text.substr(0, end));
                lines_.add(pending_);
                pending_.clear();
            }
            text.remove_prefix(end + 1);
        }
        return n;
    }

private:
    ui::Lines lines_;
    std::string pending_;
};

}  // namespace

OutputChoice takeOutputOption(int argc, char** argv) {
    OutputChoice choice;
    for (int i = 0; i < argc; ++i) {
        if (i >= 2 && std::strcmp(argv[i], kOutputOption) == 0) {
            if (i + 1 >= argc) throw UsageError{std::string(kOutputOption) + " needs a value"};
            if (choice.file) throw UsageError{std::string(kOutputOption) + " given twice"};
            choice.file = argv[++i];
            continue;
        }
        choice.args.push_back(argv[i]);
    }
    choice.args.push_back(nullptr);  // argv[argc] is null, as for main
    return choice;
}

int runWithOutput(Run run, const OutputChoice& choice, std::ostream& out, std::ostream& err) {
    const int argc = static_cast<int>(choice.args.size()) - 1;
    char** argv = const_cast<char**>(choice.args.data());
    if (!choice.file) {
        try {
            const int status = run(argc, argv, out, err);
            out.flush();
            if (!out) throw OutputFailed{};
            return status;
        } catch (const OutputFailed&) {
            err << kCannotWrite << '\n';
            return 1;
        }
    }
    LineCollector collector;
    std::ostream gathered(&collector);
    const int status = run(argc, argv, gathered, err);
    if (status != 0) return status;  // nothing is written, the old file stays
    try {
        collector.take().saveToFile(*choice.file, "\n");
    } catch (const ui::Error& e) {
        err << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace batch
