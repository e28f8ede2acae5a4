// levelcheck FILE...: reports the mistakes of level files; exits with 1 when any has an error.
#include <cstdio>
#include <iostream>

#include "LevelCheck.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: %s LEVEL_FILE...\n", argv[0]);
        return 2;
    }
    bool failed = false;
    for (int i = 1; i < argc; ++i) {
        const std::vector<Finding> findings = LevelCheck::check(argv[i]);
        for (const Finding& finding : findings)
            std::cout << LevelCheck::describe(argv[i], finding) << '\n';
        failed = failed || LevelCheck::hasErrors(findings);
        if (findings.empty())
            std::cout << argv[i] << ": ok\n";
    }
    return failed ? 1 : 0;
}
