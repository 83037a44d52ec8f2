/*
 * Turns per-level figures into a gnuplot script, runs gnuplot on it and checks the images it
 * leaves. ChartScript builds the script as text, and its plots pick the data from levels.csv by
 * column number, so the CSV's column order and those numbers must change together. DrawChart
 * expects the script and the CSV in the folder already, runs gnuplot there in a child process and
 * waits for it. ChartFault then reads both images back to see whether they are whole.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

#include "SimulationReport.h"
#include "Simulator.h"

namespace talgrove_app::simulation {

namespace fs = std::filesystem;

namespace {

// The target's bands of one figure as rectangles behind the bars, scaled
// to the panel's axis; "" without a target.
std::string BandObjects(const RunInfo& info, const CurveCheck* curve,
                        std::optional<Band> CurveBlock::*figure, double scale) {
    if (!curve) return "";
    std::ostringstream out;
    for (const CurveBlock& block : curve->target.blocks) {
        const auto& band = block.*figure;
        // Clipped to the levels of this run: a block for levels 1 to 20 in a run of 5 to 12 is
        // drawn from 5 to 12. A block wholly outside the run ends up with first > last and is
        // skipped.
        int first = std::max(block.first, info.firstLevel);
        int last = std::min(block.last, info.lastLevel);
        if (!band || first > last) continue;
        // Half a level is added on either side so that whole bars are covered and neighbouring
        // blocks meet: levels 5 to 12 span 4.5 to 12.5.
        out << "  set object rect from " << first - 0.5 << ", " << band->low * scale << " to "
            << last + 0.5 << ", " << band->high * scale
            << " fc rgb '#b6d7a8' fs solid 0.45 noborder behind\n";
    }
    return out.str();
}

}  // namespace

std::string ChartScript(const RunInfo& info, const std::map<int, LevelFigures>& levels,
                        const CurveCheck* curve, const std::vector<CurveMiss>& misses) {
    std::ostringstream gp;
    std::string title = "Campaigns: " + std::to_string(info.seedsRun.size()) + ", battle " +
                        info.battle + ", spend " + info.spend + ", ads " +
                        (info.watchAds ? "watch" : "skip");
    // One level can miss on several figures; the set counts and marks it once.
    std::set<int> outside;
    for (const CurveMiss& miss : misses) outside.insert(miss.level);
    if (curve)
        title += "; target " + curve->source + ": " +
                 (outside.empty() ? std::string("every level inside")
                                  : std::to_string(outside.size()) + " levels outside (!)");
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
        // Names A, A, B from level 1 give labels at levels 1 and 3 and a dashed line at 2.5. The
        // first level gets no line, as it is the chart's left edge.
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
       << "  unset object\n"
       << BandObjects(info, curve, &CurveBlock::firstAttemptWinRate, 100);
    // Tagged from 1000, so the epoch names (numbered from 1) outlive their removal.
    int tag = 1000;
    for (int level : outside)
        gp << "  set label " << tag++ << " '!' at " << level
           << ", 112 center font ',14' tc rgb '#cc0000'\n";
    // Column 4 is a share, hence the factor 100 for the percent axis; column 5 uses the right-hand
    // axis. A NaN draws nothing, so the wall mark appears just where column 13 is above 0, and the
    // last item plots NaN merely to get the target's colour into the legend.
    gp << "  plot 'levels.csv' using 1:($4*100) with boxes lc rgb '#6fa8dc' title 'first-attempt "
          "win rate', \\\n"
       << "       '' using 1:5 axes x1y2 with linespoints pt 7 ps 0.6 lw 2 lc rgb '#38761d' title "
          "'mean attempts', \\\n"
       << "       '' using 1:($13 > 0 ? 108 : NaN) with points pt 9 ps 1.6 lc rgb '#cc0000' title "
          "'wall'"
       << (curve ? ", \\\n       NaN with boxes fc rgb '#b6d7a8' fs solid 0.45 title 'target'\n"
                 : "\n")
       << "  unset y2label; unset y2tics; set ytics mirror\n"
       << "  unset object\n";
    // The '!' marks belong to the upper panel. With three levels outside, tag stands at 1003 and
    // labels 1000 to 1002 are removed before the lower panel is drawn.
    for (int t = 1000; t < tag; ++t) gp << "  unset label " << t << "\n";
    gp << BandObjects(info, curve, &CurveBlock::seconds, 1)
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

namespace {

// A file that cannot be opened gives an empty string and no error, so ChartFault reports a missing
// image as one of 0 bytes.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ChartFault(const fs::path& dir) {
    // A PNG begins with its signature and ends with its IEND chunk.
    static constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    static constexpr std::string_view kEnd = "IEND\xae\x42\x60\x82";
    std::string png = FileText(dir / "report.png");
    // The size is tested first: on a very short file the subtraction for the end chunk would wrap
    // around and compare would throw.
    if (png.size() < kSignature.size() + kEnd.size() ||
        png.compare(0, kSignature.size(), kSignature) != 0 ||
        png.compare(png.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return (dir / "report.png").string() + " is not a whole PNG (" +
               std::to_string(png.size()) + " bytes)";
    std::string svg = FileText(dir / "report.svg");
    // Blanks and line ends may follow the closing tag. `end` is the index of the last other
    // character, so the six characters of the tag start at end - 5.
    auto end = svg.find_last_not_of(" \t\r\n");
    if (end == std::string::npos || end < 5 || svg.compare(end - 5, 6, "</svg>") != 0)
        return (dir / "report.svg").string() + " is not a whole SVG (" +
               std::to_string(svg.size()) + " bytes)";
    return "";
}

void DrawChart(const fs::path& dir, std::ostream& log) {
    log.flush();
    pid_t pid = ::fork();
    if (pid < 0) {
        log << "report: cannot start gnuplot (" << std::strerror(errno) << ")\n";
        return;
    }
    if (pid == 0) {
        // The script names its files without a folder, so the child must stand in dir before
        // gnuplot starts. It leaves through _exit, which skips the exit handlers and stdio buffers
        // it inherited from the parent.
        if (::chdir(dir.c_str()) != 0) _exit(126);
        std::FILE* quiet = std::freopen("report.log", "w", stderr);
        (void)quiet;
        ::execlp("gnuplot", "gnuplot", "report.gnuplot", static_cast<char*>(nullptr));
        // Reached only when execlp failed; the parent takes 127 as the sign that gnuplot is not
        // installed.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the status would be read before the child
    // had ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code error;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        log << "report: gnuplot is not installed (apt-get install gnuplot-nox); no report.png or "
               "report.svg\n";
        return;
    }
    bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // gnuplot ends with status 0 after writes that failed (a full disk): the
    // files themselves say whether they are whole.
    std::string broken = ChartFault(dir);
    if (ran && broken.empty()) {
        fs::remove(dir / "report.log", error);
        return;
    }
    // Both go even if one is whole, so that no half chart stays behind. If gnuplot failed but both
    // files were whole, nothing is thrown and the log points to report.log.
    for (const char* name : {"report.png", "report.svg"}) fs::remove(dir / name, error);
    if (!broken.empty())
        throw SimulateError(broken +
                            "; gnuplot could not write the chart (a full disk?), so "
                            "neither report.png nor report.svg is kept");
    log << "report: gnuplot failed; see " << (dir / "report.log").string() << "\n";
}

}  // namespace talgrove_app::simulation
