// Runs one engine job from the command line, for shell benchmarks that time
// the engine alone (tolvane-cli adds its own checks around it):
//
//   build/bench/engine_job SOURCE DESTINATION
//
// Exits 0 when the job wrote something and sent no failure text; the texts
// go to standard error.
#include "CallEngineJob.h"

#include <cstdio>
#include <string>

namespace {

bool g_failed = false;

std::u16string Wide(const char* text) {
    std::string narrow(text);
    return std::u16string(narrow.begin(), narrow.end());
}

int32_t VORLIK_CALL Report(uintptr_t code, uintptr_t param, uintptr_t) {
    if (code == JOBMSG_LOG_TEXT) {
        g_failed = true;
        for (auto* c = reinterpret_cast<const char16_t*>(param); *c; ++c)
            std::fputc(*c < 0x80 ? static_cast<char>(*c) : '?', stderr);
        std::fputc('\n', stderr);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE DESTINATION\n", argv[0]);
        return 2;
    }
    const std::u16string source = Wide(argv[1]);
    const std::u16string destination = Wide(argv[2]);
    TOptionsStruct options{};
    const int32_t result = CallEngineJob(source.c_str(), &options, destination.c_str(), &Report, 0);
    return result == 1 && !g_failed ? 0 : 1;
}
