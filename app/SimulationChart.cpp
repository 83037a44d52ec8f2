#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "SimulationReport.h"

namespace talgrove_app::simulation {

namespace fs = std::filesystem;

std::string ChartScript(const RunInfo& info, const std::map<int, LevelFigures>& levels) {
    std::ostringstream gp;
    std::string title = "Campaigns: " + std::to_string(info.seedsRun.size()) + ", battle " +
                        info.battle + ", spend " + info.spend + ", ads " +
                        (info.watchAds ? "watch" : "skip");
    gp << "# Drawn by talgrove simulate from levels.csv; run again with: gnuplot report.gnuplot\n"
       << "set datafile separator ','\n"
       << "set key autotitle columnhead noenhanced\n"
       << "set termoption noenhanced\n"
       << "first = " << info.firstLevel << "; last = " << info.lastLevel << "\n"
       << "set xrange [first - 0.5 : last + 0.5]\n"
       << "set grid ytics lc rgb '#dddddd'\n"
       << "set style fill solid 0.6 noborder\n"
       << "set boxwidth 0.7\n";
    // Epoch boundaries: a dashed line before each epoch's first level, its name at the top.
    std::string epoch;
    int index = 0;
    for (const auto& [number, level] : levels) {
        std::string here = index < static_cast<int>(info.epochs.size())
                               ? info.epochs[static_cast<std::size_t>(index)]
                               : "";
        ++index;
        if (here == epoch) continue;
        epoch = here;
        if (number != info.firstLevel)
            gp << "set arrow from " << number - 0.5 << ", graph 0 to " << number - 0.5
               << ", graph 1 nohead dt 2 lc rgb '#777777'\n";
        gp << "set label '" << here << "' at " << number - 0.4
           << ", graph 0.97 left font ',9' tc rgb '#555555'\n";
    }
    gp << "do for [out in 'svg png'] {\n"
       << "  if (out eq 'svg') { set terminal svg size 1400,800 dynamic font 'DejaVu Sans,11'; set "
          "output 'report.svg' }\n"
       << "  if (out eq 'png') { set terminal pngcairo size 1400,800 font 'DejaVu Sans,10'; set "
          "output 'report.png' }\n"
       << "  set multiplot layout 2,1 title '" << title << "'\n"
       << "  set lmargin 10; set rmargin 10\n"
       << "  set ylabel 'first-attempt win rate (%)'; set yrange [0:115]\n"
       << "  set y2label 'mean attempts to pass'; set y2range [0:" << info.maxAttempts + 1
       << "]; set y2tics; set ytics nomirror\n"
       << "  set xlabel ''\n"
       << "  set key outside top center horizontal\n"
       << "  plot 'levels.csv' using 1:($4*100) with boxes lc rgb '#6fa8dc' title 'first-attempt "
          "win rate', \\\n"
       << "       '' using 1:5 axes x1y2 with linespoints pt 7 ps 0.6 lw 2 lc rgb '#38761d' title "
          "'mean attempts', \\\n"
       << "       '' using 1:($13 > 0 ? 108 : NaN) with points pt 9 ps 1.6 lc rgb '#cc0000' title "
          "'wall'\n"
       << "  unset y2label; unset y2tics; set ytics mirror\n"
       << "  set ylabel 'battle length (simulated s)'; set autoscale y; set yrange [0:*]\n"
       << "  set offsets 0, 0, graph 0.08, 0\n"
       << "  set xlabel 'level'\n"
       << "  plot 'levels.csv' using 1:7 with linespoints pt 7 ps 0.6 lw 2 lc rgb '#3d85c6' title "
          "'mean length', \\\n"
       << "       '' using 1:8 with lines dt 3 lw 2 lc rgb '#674ea7' title '95th percentile', \\\n"
       << "       '' using 1:($14 > 0 ? $8 : NaN) with points pt 5 ps 1.2 lc rgb '#e69138' title "
          "'stalemates', \\\n"
       << "       '' using 1:($15 > 0 ? $7 : NaN) with points pt 3 ps 1.6 lc rgb '#cc0000' title "
          "'crashes'\n"
       << "  unset multiplot\n"
       << "}\n";
    return gp.str();
}

void DrawChart(const fs::path& dir, std::ostream& log) {
    log.flush();
    pid_t pid = ::fork();
    if (pid < 0) {
        log << "report: cannot start gnuplot (" << std::strerror(errno) << ")\n";
        return;
    }
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(126);
        std::FILE* quiet = std::freopen("report.log", "w", stderr);
        (void)quiet;
        ::execlp("gnuplot", "gnuplot", "report.gnuplot", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code error;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        log << "report: gnuplot is not installed (apt-get install gnuplot-nox); no report.png or "
               "report.svg\n";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        log << "report: gnuplot failed; see " << (dir / "report.log").string() << "\n";
    else
        fs::remove(dir / "report.log", error);
}

}  // namespace talgrove_app::simulation
