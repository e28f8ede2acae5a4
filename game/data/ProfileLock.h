#pragma once

#include <string>

// Keeps other games from writing the profile folder's files while this one reads, changes
// and replaces them. The lock is on the folder itself, whose inode, unlike the profile's,
// survives the rename that replaces the file. The system drops it when the process dies.
class ProfileLock {
public:
    // Waits a few seconds at most for a game that is writing; held() tells whether it came.
    explicit ProfileLock(const std::string& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool held() const { return fd >= 0; }
    // Why the lock did not come, in words that follow "the file ... ".
    const char* failure() const
    {
        return busy ? "is being written by another game" : "is in a folder that cannot be opened";
    }

private:
    int fd = -1;
    bool busy = false;
};
