#include "scanner/MessageOutput.h"

#include <atomic>
#include <cstdio>

namespace Lex {

namespace {

class DirectOutput : public MessageOutput {
public:
    void message(ErrorSeverity const&, std::string const& line) override
    {
        std::fflush(stdout);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    void failure(std::string const& text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    void note(std::string const& text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
};

// Process-wide: the scanner sits below every run and hands its texts up
// through this one hook, whose target finds the run it reports to. Atomic,
// as runs install it from their own threads.
std::atomic<MessageOutput*> s_output{nullptr};

} // namespace

void message_output(MessageOutput* output)
{
    s_output.store(output);
}

MessageOutput& message_output()
{
    // Never destroyed: texts may come while the process ends.
    static MessageOutput* direct = new DirectOutput;
    MessageOutput* output = s_output.load();
    return output ? *output : *direct;
}

} // namespace Lex
