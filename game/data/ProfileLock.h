#pragma once

#include <string>

// Keeps other games from writing the profile folder's files while this one reads, changes
// and replaces them. The lock is on a small file of its own in that folder, whose inode,
// unlike the profile's, survives the rename that replaces the profile; making it takes only
// what writing the profile takes (a folder that can be written, listed or not). It is never
// removed: removing it would let two games lock two different files. The system drops the
// lock when the process dies.
class ProfileLock {
public:
    static constexpr const char* fileName = ".userData.lock";

    // Waits a few seconds at most for a game that is writing; held() tells whether it came.
    explicit ProfileLock(const std::string& folder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    bool held() const { return fd >= 0; }
    // Why the lock did not come, in words that follow "the file ... ", with the system's reason.
    const std::string& failure() const { return why; }

private:
    int fd = -1;
    std::string why;
};
