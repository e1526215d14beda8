/*
 * Claims the instance lock of a data folder to learn whether another game holds it, and turns the
 * answer into an exit code, a message or a yes or no. Only a claim of Taken counts as another
 * game: a folder that cannot be opened or a claim that fails lets this start go on.
 */
#include "app/hand_over.h"

#include <ostream>
#include <string>

#include "platform/data_folder.h"
#include "platform/desktop/instance_lock_desktop.h"

namespace app {

std::optional<int> HandToRunningGame(const AppOptions& options, std::ostream& err) {
    std::string error;
    auto folder = plat::DataFolder::Open(options.dataDir, &error);
    if (!folder) return std::nullopt;  // the game's own start says why
    plat::InstanceLockDesktop lock(folder->Path());
    if (lock.Acquire(&error) != plat::InstanceLock::Claim::Taken) return std::nullopt;
    const std::string where = folder->Path().string();
    if (!lock.HandOver(options.uris, &error)) {
        err << "pawnroll: a game is already running on " << where << ", but " << error << "\n";
        return 1;
    }
    if (options.uris.empty())
        err << "pawnroll: the game is already running (on " << where << "); it is in front now\n";
    else
        err << "pawnroll: the game is already running (on " << where
            << "); the link was handed to it\n";
    return 0;
}

std::string FolderTakenMessage(const std::string& folder) {
    return "another game is playing on the data folder " + folder +
           "; quit it first, or choose another --data-dir";
}

bool FolderFree(const std::string& folder, std::string* error) {
    plat::InstanceLockDesktop probe(folder, false);
    // Held and Failed both return true, so true means only that no other game was found, not that
    // the folder can be locked.
    if (probe.Acquire(error) != plat::InstanceLock::Claim::Taken) return true;
    *error = FolderTakenMessage(folder);
    return false;
}

}  // namespace app
