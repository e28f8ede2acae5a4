/*
 * One atomic count of the bytes held by decoded files, which take raises and give lowers; a Hold
 * remembers its own share so that it returns exactly that.
 */
#include "engine/core/DecodedBudget.h"

#include "engine/core/Console.h"

std::atomic<std::size_t> DecodedBudget::inUse{0};

std::string DecodedBudget::refusal(std::size_t bytes, const std::string& path)
{
    return "\"" + path + "\" is left out: decoded it takes at least " + Console::megabytes(bytes) + ", and the images and sounds held " +
           "already take " + Console::megabytes(held()) + " of the " + Console::megabytes(total) + " a level may hold";
}

bool DecodedBudget::fits(std::size_t bytes, const std::string& path)
{
    // The size is checked first, or total - bytes would wrap round.
    if (bytes <= total && held() <= total - bytes)
        return true;
    Console::print(refusal(bytes, path));
    return false;
}

bool DecodedBudget::take(std::size_t bytes, const std::string& path)
{
    // A failed exchange puts the current count in now, so the limit is checked again after another
    // thread's change.
    std::size_t now = inUse.load();
    do {
        if (bytes > total || now > total - bytes) {
            Console::print(refusal(bytes, path));
            return false;
        }
    } while (!inUse.compare_exchange_weak(now, now + bytes));
    return true;
}

void DecodedBudget::give(std::size_t bytes)
{
    inUse -= bytes;
}

bool DecodedBudget::Hold::take(std::size_t wanted, const std::string& path)
{
    release();
    if (!DecodedBudget::take(wanted, path))
        return false;
    bytes = wanted;
    return true;
}

void DecodedBudget::Hold::release()
{
    give(bytes);
    // A second release, such as the destructor's, then gives back nothing.
    bytes = 0;
}
