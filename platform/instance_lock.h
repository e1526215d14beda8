#pragma once
// One game per data folder. The first start holds the folder for as long as it runs; a later
// start hands its deep links to that game (none: a knock that brings its window to the front)
// and exits, so that two games never save over each other's progress.
#include <string>
#include <vector>

namespace plat {

class InstanceLock {
  public:
    enum class Claim {
        Held,    // this process holds the folder now
        Taken,   // another game holds it
        Failed,  // the lock could not be made (the reason in `error`)
    };
    // What other starts handed over since the last Take().
    struct Knocks {
        std::vector<std::string> links;
        bool knocked = false;
    };

    virtual ~InstanceLock() = default;
    virtual Claim Acquire(std::string* error) = 0;
    // Only after Claim::Held: starts hearing later starts. False with a reason when it
    // cannot (the game still plays; a later start then says it cannot reach it).
    virtual bool Serve(std::string* error) = 0;
    // Only after Claim::Taken: hands the links to the game that holds the folder and waits
    // for its answer. False with a reason when no game answered.
    virtual bool HandOver(const std::vector<std::string>& links, std::string* error) = 0;
    // Only after Claim::Held, on the game's thread.
    virtual Knocks Take() = 0;
};

}  // namespace plat
