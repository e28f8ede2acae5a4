#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// What the decoded images and sounds held at one time may take: a level names its files, and
// thirty five-minute sounds or thirty large pictures would otherwise fill the machine. Each
// file is counted once however many pictures or sounds share it (they share its decoding and
// its texture). A file that would pass the total is left out, with a console line naming it;
// what is already held stays.
class DecodedBudget {
public:
    static constexpr std::size_t total = 160u * 1024 * 1024;

    // Whether `bytes` more fit now; says why not, naming the file, when they do not.
    static bool fits(std::size_t bytes, const std::string& path);
    // Holds `bytes` for the file when they fit (see fits); false, and nothing held, otherwise.
    static bool take(std::size_t bytes, const std::string& path);
    static void give(std::size_t bytes);
    static std::size_t held() { return inUse.load(); }

    // Why the file is left out: the line `fits` prints.
    static std::string refusal(std::size_t bytes, const std::string& path);

    // A share of the budget held by one decoded file (a texture, a sound's frames) and given
    // back when it goes. A copy holds nothing: only the decoding itself counts.
    class Hold {
    public:
        Hold() = default;
        Hold(const Hold&) {}
        Hold& operator=(const Hold&) { return *this; }
        ~Hold() { release(); }
        // Gives back what was held, then takes `bytes` for the file; false, with a console
        // line, when they do not fit.
        bool take(std::size_t bytes, const std::string& path);
        void release();

    private:
        std::size_t bytes = 0;
    };

private:
    static std::atomic<std::size_t> inUse;
};
