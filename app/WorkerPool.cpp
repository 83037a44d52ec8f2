/*
 * Runs campaigns in forked worker processes and gathers their battle records over pipes.
 * WorkerPool::Run is a single-threaded loop: it launches seeds up to the job limit, polls the
 * pipes, hands complete lines to HandleLine and reaps workers whose pipe has closed, while
 * Progress reports on the error stream. In the child, PlayInWorker plays one campaign, writes its
 * lines and leaves through _exit. The signal handler only sets stopSignal, which the loop checks
 * before it launches more. Unless the pool is stopped, a worker stays in running_ until its pipe
 * closes, even after it was killed for hanging, so that Finish can record how it ended.
 */
#include "WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "SimulationReport.h"

namespace talgrove_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using simulation::Duration;
using simulation::Failed;
using simulation::Fixed;

// Runs in the worker. A write may take only part of the text, so the loop goes on from where it
// ended. SIGPIPE is ignored by then, so a vanished parent shows up as a failed write and the
// worker leaves with status 4.
void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t done = ::write(fd, data, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            _exit(4);
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
}

// The signal that asks the pool to stop; set by the handler, read by the loop.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number: little else is allowed in a signal handler, so the killing and reaping
// wait for the loop.
void AskToStop(int signal) {
    stopSignal = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pool's handlers while it runs; the ones before come back after.
class StopSignals {
public:
    StopSignals() {
        // A signal left over from an earlier run would otherwise stop this one at once.
        stopSignal = 0;
        // The zeroed flags leave SA_RESTART off, so blocking calls can return with EINTR; the
        // waitpid loops retry for that reason.
        struct sigaction action {};
        action.sa_handler = AskToStop;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i], &action, &before_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i], &before_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // A worker dies of these signals as any program does.
    static void DefaultInWorker() {
        for (int signal : kStopSignals) ::signal(signal, SIG_DFL);
    }

private:
    struct sigaction before_[std::size(kStopSignals)]{};
};

// What the parent knows of one running child. Poll and HandleLine fill it in, Finish turns it into
// a result.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::uint32_t seed = 0;
    // Bytes after the last newline: the start of a line whose rest has not arrived yet.
    std::string pending;
    // From the latest "B" line; a crash or hang record takes its place from here, 0 and 0 when
    // none arrived.
    int level = 0, attempt = 0;
    bool ended = false;
    bool hung = false;
    std::string failure;
    // Time of the last complete line, or of the launch before any; the hang limit counts from it.
    Clock::time_point heard;
    double simulated = 0;
    // Set by Poll at end of file, read by Run right after, which then finishes and erases the
    // worker.
    bool closedFlag = false;
};

// Words for a waitpid status: a worker that called _exit(3) gives "exit status 3", one killed by
// signal 9 gives "signal 9" with the system's name for it in brackets.
std::string Describe(int status) {
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class Progress {
public:
    Progress(std::ostream& log, SimulateOptions::Progress mode, int campaigns)
        : log_(log), campaigns_(campaigns), start_(Clock::now()) {
        // Auto draws the bar only on a terminal; elsewhere it falls back to one line per finished
        // campaign, since a bar redrawn with carriage returns would clutter a file.
        bar_ = mode == SimulateOptions::Progress::Bar ||
               (mode == SimulateOptions::Progress::Auto && ::isatty(STDERR_FILENO));
        quiet_ = mode == SimulateOptions::Progress::None;
    }
    void Battle() { ++battles_; }
    // Battles still to come for a running campaign: at least one per level left.
    void Update(int expectedLeft) {
        left_ = expectedLeft;
        if (!bar_ || quiet_) return;
        auto now = Clock::now();
        // At most five redraws a second, however often the loop comes round.
        if (now - drawn_ < std::chrono::milliseconds(200)) return;
        drawn_ = now;
        Draw();
    }
    void Campaign(std::uint32_t seed, const std::string& how) {
        ++finished_;
        if (quiet_) return;
        if (bar_) {
            Draw();
            return;
        }
        log_ << "campaign seed " << seed << ": " << how << " (" << finished_ << "/" << campaigns_
             << " campaigns, " << battles_ << " battles, " << Duration(Elapsed()) << " elapsed)\n";
        log_.flush();
    }
    void Done() {
        // Draws once more past the time limit of Update, so the last state is shown, then ends the
        // line the bar kept rewriting.
        if (bar_ && !quiet_) {
            Draw();
            log_ << '\n';
        }
    }
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    void Draw() {
        // With 10 battles done and 30 expected, part is 0.25: 7 of 30 cells are filled (7.5 cut
        // down), and after 20 s the time left is 20 * 0.75 / 0.25 = 60 s. With nothing expected
        // the bar is full.
        int expected = battles_ + left_;
        double part = expected ? static_cast<double>(battles_) / expected : 1;
        int width = 30;
        int filled = static_cast<int>(part * width);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(static_cast<std::size_t>(width), '-');
        double elapsed = Elapsed();
        std::string remaining =
            battles_ ? Duration(elapsed * (1 - part) / std::max(part, 1e-9)) : "?";
        // The carriage return overwrites the previous bar; the trailing spaces cover what a longer
        // text left behind.
        log_ << "\r[" << bar << "] " << battles_ << "/" << expected << " battles  " << finished_
             << "/" << campaigns_ << " campaigns  " << Duration(elapsed) << " elapsed  "
             << remaining << " left   " << std::flush;
    }

    std::ostream& log_;
    int campaigns_;
    int battles_ = 0, finished_ = 0, left_ = 0;
    bool bar_ = false, quiet_ = false;
    Clock::time_point start_, drawn_{};
};

// The parent's side: launches workers, reads their lines, reaps them.
class WorkerPool {
public:
    WorkerPool(const CampaignSetup& setup, const std::vector<std::uint32_t>& queue, int jobs,
               const fs::path& scratch, std::ostream& log)
        : setup_(setup),
          options_(*setup.options),
          queue_(queue),
          jobs_(jobs),
          scratch_(scratch),
          log_(log),
          // Progress goes to the error stream, so the summary on `log` stays clean.
          progress_(std::cerr, options_.progress, static_cast<int>(queue.size())) {}

    // Good for one call per pool: it uses up the queue and moves the result out.
    PoolResult Run() {
        ::signal(SIGPIPE, SIG_IGN);
        StopSignals signals;
        while (nextSeed_ < queue_.size() || !running_.empty()) {
            if (stopSignal) {
                StopAll();
                break;
            }
            while (static_cast<int>(running_.size()) < jobs_ && nextSeed_ < queue_.size())
                Launch(queue_[nextSeed_++]);
            Poll();
            // Erasing waits until Poll is done, because Poll matches its descriptors to running_
            // by index.
            for (auto it = running_.begin(); it != running_.end();) {
                if (it->closedFlag) {
                    Finish(*it);
                    it = running_.erase(it);
                } else {
                    ++it;
                }
            }
            // With firstLevel 0 and lastLevel 9, a seed not yet launched counts 10 battles, and a
            // worker that last reported level 4 counts 10 - 4 + 1 = 7. Retries are not foreseen,
            // so the estimate can grow.
            int until = setup_.lastLevel + 1;
            int levelsToPlay = until - setup_.firstLevel;
            int left = 0;
            for (const Worker& worker : running_) left += std::max(1, until - worker.level + 1);
            left += static_cast<int>(queue_.size() - nextSeed_) * levelsToPlay;
            progress_.Update(left);
        }
        progress_.Done();
        return std::move(result_);
    }

private:
    // The campaigns still running are stopped and left out: a half-played
    // campaign would count as a wall where it was cut.
    void StopAll() {
        result_.stoppedBy = stopSignal;
        // All are killed before the first wait, so none plays on while another is being reaped.
        for (Worker& worker : running_) ::kill(worker.pid, SIGKILL);
        for (Worker& worker : running_) {
            int status = 0;
            while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            ::close(worker.fd);
            // Battles were stored as they arrived, so the cut campaign's records have to be taken
            // out again.
            result_.bySeed.erase(worker.seed);
            std::error_code ignored;
            fs::remove_all(scratch_ / ("seed-" + std::to_string(worker.seed)), ignored);
        }
        // Counted before the list is cleared: 3 running and 5 not yet launched make 8.
        result_.stoppedCampaigns = static_cast<int>(running_.size() + (queue_.size() - nextSeed_));
        running_.clear();
    }

    void Launch(std::uint32_t seed) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw SimulateError(std::string("pipe: ") + std::strerror(errno));
        // Text still buffered at the fork would exist in both processes and could come out twice.
        log_.flush();
        pid_t pid = ::fork();
        if (pid < 0) throw SimulateError(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            StopSignals::DefaultInWorker();
            ::close(pipeFds[0]);
            // The child inherits the read ends of its siblings' pipes. If it kept them open, a
            // sibling would not notice that the parent is gone.
            for (const Worker& other : running_) ::close(other.fd);
            PlayInWorker(seed, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The parent has just closed its copy of the write end. Otherwise the pipe would never
        // report end of file, and later workers would inherit the copy.
        Worker worker;
        worker.pid = pid;
        worker.fd = pipeFds[0];
        worker.seed = seed;
        worker.heard = Clock::now();
        running_.push_back(std::move(worker));
    }

    // The child's side: plays the campaign and never returns. Its lines to the
    // parent: "B level attempt" before a battle's preparations, "R <record>"
    // when it has ended, "E <simulated seconds>" at the end, "X <what>" when
    // the campaign threw.
    [[noreturn]] void PlayInWorker(std::uint32_t seed, int out) {
        const SimulateOptions& options = options_;
        CampaignSetup mine = setup_;
        // A folder per seed keeps workers that run side by side from writing to the same files.
        mine.dataDir = scratch_ / ("seed-" + std::to_string(seed));
        try {
            double simulated = RunCampaign(
                mine, seed,
                [out](const BattleRecord& record) { WriteAll(out, "R " + record.ToJson() + "\n"); },
                [out, seed, &options](int level, int attempt) {
                    // Sent before the hook runs, so a crash inside the hook is already recorded
                    // under this level and attempt.
                    WriteAll(out,
                             "B " + std::to_string(level) + " " + std::to_string(attempt) + "\n");
                    if (options.beforeBattle) options.beforeBattle(seed, level, attempt);
                });
            WriteAll(out, "E " + Fixed(simulated, 3) + "\n");
        } catch (const std::exception& failure) {
            std::string what = failure.what();
            // A newline in the message would split it into two lines for the parent.
            std::replace(what.begin(), what.end(), '\n', ' ');
            WriteAll(out, "X " + what + "\n");
            _exit(3);
        }
        std::error_code ignored;
        fs::remove_all(mine.dataDir, ignored);
        // _exit skips the exit handlers and stream buffers inherited from the parent.
        _exit(0);
    }

    // Reads what the workers wrote and kills any that went silent too long.
    void Poll() {
        std::vector<pollfd> fds;
        for (const Worker& worker : running_) fds.push_back({worker.fd, POLLIN, 0});
        // The 200 ms limit lets the hang check, the stop check and the progress go on while all
        // workers are silent.
        int ready = ::poll(fds.data(), fds.size(), 200);
        // EINTR is no failure: the loop comes round and looks at stopSignal.
        if (ready < 0 && errno != EINTR)
            throw SimulateError(std::string("poll: ") + std::strerror(errno));
        for (std::size_t i = 0; i < running_.size(); ++i) {
            Worker& worker = running_[i];
            bool closed = false;
            // A hang-up alone does not mean the end, as lines may still wait in the pipe; the
            // worker counts as closed only when read returns 0 or fails.
            if (ready > 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[65536];
                ssize_t got = ::read(worker.fd, buffer, sizeof buffer);
                if (got > 0) {
                    worker.pending.append(buffer, static_cast<std::size_t>(got));
                    std::size_t at;
                    // A read can end anywhere: "B 3 1\nR {" handles the first line and keeps "R {"
                    // for the next round.
                    while ((at = worker.pending.find('\n')) != std::string::npos) {
                        HandleLine(worker, worker.pending.substr(0, at));
                        worker.pending.erase(0, at + 1);
                    }
                } else if (got == 0 || errno != EINTR) {
                    closed = true;
                }
            }
            // The pid cannot have been reused, since the worker is not reaped before Finish. Its
            // pipe closes after the kill, and a later round finishes it.
            if (!closed && !worker.hung &&
                std::chrono::duration<double>(Clock::now() - worker.heard).count() >
                    options_.hangSeconds) {
                worker.hung = true;
                ::kill(worker.pid, SIGKILL);
            }
            worker.closedFlag = closed;
        }
    }

    void HandleLine(Worker& worker, const std::string& line) {
        worker.heard = Clock::now();
        if (line.starts_with("R ")) {
            // Stored at once, so battles that ended before a crash are kept.
            result_.bySeed[worker.seed].push_back(BattleRecord::FromJson(line.substr(2)));
            progress_.Battle();
        } else if (line.starts_with("B ")) {
            std::istringstream words(line.substr(2));
            words >> worker.level >> worker.attempt;
        } else if (line.starts_with("E ")) {
            worker.ended = true;
            worker.simulated = std::atof(line.c_str() + 2);
        } else if (line.starts_with("X ")) {
            worker.failure = line.substr(2);
        }
    }

    // Reaps a worker whose pipe closed; a worker that did not end well leaves a record saying so.
    void Finish(Worker& worker) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(worker.fd);
        // Adds 0 for a worker that never sent its "E" line.
        result_.simulatedSeconds += worker.simulated;
        // Creates the entry if there is none, so a seed without battles still appears in the
        // result.
        auto& records = result_.bySeed[worker.seed];
        std::string how;
        // The "E" line alone is not enough: a worker that dies after sending it still counts as a
        // crash.
        if (worker.ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (records.empty())
                how = "nothing to play";
            else if (records.back().result == "victory")
                how = "passed level " + std::to_string(records.back().level);
            else if (Failed(records.back()))
                how = "wall at level " + std::to_string(records.back().level);
            else
                how = records.back().result + " at level " + std::to_string(records.back().level);
        } else {
            result_.workerFailed = true;
            BattleRecord crash;
            crash.seed = worker.seed;
            crash.level = worker.level;
            crash.attempt = worker.attempt;
            crash.battle = options_.battle;
            crash.spend = options_.spend;
            // The hang comes first, because the pool's own SIGKILL would otherwise read as a crash
            // by signal 9.
            crash.result = worker.hung ? "hang" : "crash";
            crash.detail =
                worker.hung ? "no report for " + Fixed(options_.hangSeconds, 0) + " s of wall time"
                            : Describe(status);
            // A campaign that threw gives, for example, "exit status 3: " followed by the
            // exception's text.
            if (!worker.failure.empty()) crash.detail += ": " + worker.failure;
            records.push_back(crash);
            how = crash.result + " at level " + std::to_string(crash.level) + " (" + crash.detail +
                  ")";
            // This worker did not reach its own cleanup at the end of PlayInWorker.
            std::error_code ignored;
            fs::remove_all(scratch_ / ("seed-" + std::to_string(worker.seed)), ignored);
        }
        progress_.Campaign(worker.seed, how);
    }

    // Setup, options, queue and log are held by reference and must outlive the pool. options_ has
    // to stay declared before progress_, which is built from it.
    const CampaignSetup& setup_;
    const SimulateOptions& options_;
    const std::vector<std::uint32_t>& queue_;
    int jobs_;
    fs::path scratch_;
    std::ostream& log_;
    Progress progress_;
    std::vector<Worker> running_;
    // Seeds before this index have been launched; the rest still wait.
    std::size_t nextSeed_ = 0;
    PoolResult result_;
};

}  // namespace

PoolResult RunWorkerPool(const CampaignSetup& setup, const std::vector<std::uint32_t>& queue,
                         int jobs, const fs::path& scratch, std::ostream& log) {
    return WorkerPool(setup, queue, jobs, scratch, log).Run();
}

}  // namespace talgrove_app
