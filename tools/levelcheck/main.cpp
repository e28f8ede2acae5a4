// levelcheck FILE...: reports the mistakes of level files; exits with 1 when any has an error.
#include "LevelCheck.h"
#include "engine/core/Console.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        Console::printFormat("usage: %s LEVEL_FILE...", argv[0]);
        return 2;
    }
    bool failed = false;
    for (int i = 1; i < argc; ++i) {
        const std::vector<Finding> findings = LevelCheck::check(argv[i]);
        for (const Finding& finding : findings)
            Console::print(LevelCheck::describe(argv[i], finding));
        failed = failed || LevelCheck::hasErrors(findings);
        if (findings.empty())
            Console::print(std::string(argv[i]) + ": ok");
    }
    return failed ? 1 : 0;
}
