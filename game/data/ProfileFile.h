#pragma once

#include <memory>
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "engine/core/AtomicFile.h"
#include "game/data/UserProfile.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

// The player profile file: the one file the game writes. Every write goes to a temporary
// file of its own in the same folder that is then renamed over the old one, so a crash or a
// full disk leaves the stored players as they were; the folder is locked from reading to
// renaming, so two games storing players at once keep both. A profile that is a symbolic
// link is kept in the link's target, and the link stays.
class ProfileFile {
public:
    // Where the players are kept: ./res/dat/userData.tid in a source tree, the user's data
    // folder for an installed game.
    static std::string path();

    using Commit = AtomicFile::Commit;

    // Creates the file with an empty player list when there is none, so that a new player
    // always has somewhere to go. False when it is missing and could not be made.
    static bool ensureExists(const std::string& file, const Commit& commit = AtomicFile::rename);
    // Appends the player to every "userData" element of the file. A file that exists but
    // does not parse may still hold players: it is left untouched. True when stored.
    static bool append(const std::string& file, const UserProfile& profile,
                       const Commit& commit = AtomicFile::rename);

    // The stored players, the file being created first when there is none. A file that
    // does not parse gives an empty list, with a console line, and is left as it is.
    static std::shared_ptr<UserProfileList> load(const std::string& file = path());

    // The "%4f" text the file keeps a loudest value in.
    static std::string formatLoudest(float loudest);

private:
    // With the folder locked: makes an empty player list in `target` when there is none.
    static bool createIfMissing(const std::string& file, const std::string& target,
                                const Commit& commit);
    static bool serialise(XERCES_CPP_NAMESPACE::DOMDocument& document, std::string& bytes);
};
