#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <vector>

#include "Simulator.h"

namespace talgrove_app {

// What the workers brought back.
struct PoolResult {
    std::map<std::uint32_t, std::vector<BattleRecord>> bySeed;  // in the order played
    double simulatedSeconds = 0;
    bool workerFailed = false;  // a worker crashed or hung
    // SIGINT, SIGTERM or SIGHUP stopped the pool (0: it ran to the end). The
    // running workers were stopped and their campaigns left out; bySeed holds
    // the campaigns that finished.
    int stoppedBy = 0;
    int stoppedCampaigns = 0;
};

// Plays one campaign per seed of `queue`, each in a forked worker process,
// at most `jobs` at a time. A worker reports its battles over a pipe as they
// end; one that dies or goes silent for options.hangSeconds leaves a crash or
// hang record where it stopped. Each worker's services write under
// scratch/seed-N, removed when it is done. SIGINT, SIGTERM and SIGHUP stop the
// workers and end the pool with what finished.
PoolResult RunWorkerPool(const CampaignSetup& setup, const std::vector<std::uint32_t>& queue,
                         int jobs, const std::filesystem::path& scratch, std::ostream& log);

}  // namespace talgrove_app
