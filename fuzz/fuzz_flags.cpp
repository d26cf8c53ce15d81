// The libFuzzer flags every target runs with, whoever starts it: libFuzzer
// reads its flags from the command line once LLVMFuzzerInitialize has run,
// and each target is linked with --wrap=LLVMFuzzerInitialize, so that this
// runs in its place, puts the flags in front of the command line's own
// (the last of a flag counts, so a run may still name another), then runs
// the target's own initialisation where it has one.

#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int __real_LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

extern "C" int __wrap_LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer keeps the command line for the processes it starts.
    static std::string timeout = "-timeout=" + std::to_string(FuzzSupport::INPUT_TIMEOUT_SECONDS);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), timeout.data());
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return __real_LLVMFuzzerInitialize ? __real_LLVMFuzzerInitialize(argc, argv) : 0;
}
