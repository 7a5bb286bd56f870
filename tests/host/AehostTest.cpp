// The aehost program run as a person runs it, over tables of argument lists: a module of the
// wrong kind or a wrong argument gets one line on stderr that names it and an exit status (2 for
// an argument, 1 for a file), never a crash; an effect's failed set-up on a layer is shown. Every
// run is checked for ending by a signal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kVelmoraAegp = VELMORA_AEGP_PATH;
const std::string kShapeAegp = SHAPE_VELMORA_AEGP_PATH;
const std::string kMaskVelmora = MASK_VELMORA_WIN_PATH;
const std::string kMaskNuvex = MASK_NUVEX_PATH;
const std::string kProbeEffect = PROBE_EFFECT_PATH;
const std::string kSetupFailing = SETUP_FAILING_EFFECT_PATH;
const std::string kSetupFailingPipl = SETUP_FAILING_PIPL_PATH;
const std::string kMaskVelmoraPipl = MASK_VELMORA_PIPL_PATH;

struct Exit {
    int status = -1; // the exit status, -1 when killed
    int signal = 0;  // the signal that ended it, 0 for none
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs aehost with args; its output goes to files, so a long output never blocks it.
Exit RunAehost(const std::vector<std::string>& args) {
    static int runs = 0;
    const std::string stem =
        testing::TempDir() + "aehost_" + std::to_string(::getpid()) + "_" + std::to_string(runs++);
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{AEHOST_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    Exit exit;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, AEHOST_PATH, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << AEHOST_PATH << ": error " << spawned;
        return exit;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        exit.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        exit.status = WEXITSTATUS(status);
    }
    exit.out = ReadFile(outPath);
    exit.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return exit;
}

std::string Shown(const std::vector<std::string>& args) {
    std::string line = "aehost";
    for (const std::string& a : args) {
        line += ' ' + a;
    }
    return line;
}

// A run of the table: how it ends, and a part of what it shows. A refusal is one line on
// stderr; a run that goes through is looked at on stdout.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;
};

void Expect(const std::vector<Case>& table, bool refused) {
    for (const Case& c : table) {
        const Exit e = RunAehost(c.args);
        const std::string shown = Shown(c.args);
        const std::string& seen = refused ? e.err : e.out;
        EXPECT_EQ(e.signal, 0) << shown;
        EXPECT_EQ(e.status, c.status) << shown << "\n" << e.err;
        EXPECT_NE(seen.find(c.text), std::string::npos) << shown << "\n" << seen;
        if (refused) {
            EXPECT_EQ(e.err.find('\n'), e.err.size() - 1) << shown << ": not one line\n" << e.err;
        }
    }
}

void ExpectRefused(const std::vector<Case>& table) {
    Expect(table, true);
}

void ExpectShown(const std::vector<Case>& table) {
    Expect(table, false);
}

// Each command reads a module's kind in its PiPL before the first call into it: a general
// plug-in is never called as an effect, nor an effect as a general plug-in, and a command that
// drives one particular effect takes no other.
TEST(Aehost, AModuleOfTheWrongKindIsRefused) {
    const std::string general = "is a general plug-in (Kind AEgx in Velmora_AEGP.pipl), where ";
    const std::string shape = "is a general plug-in (Kind AEgx in Shape_Velmora_AEGP.pipl)";
    const std::string effect = "is an effect (Kind AEEffect in Mask_Velmora.pipl), where a "
                               "general plug-in is needed";
    const std::string nuvex = "is the effect \"VYN Mask_Nuvex\" (in Mask_Nuvex.pipl), where the "
                              "Mask_Velmora effect (\"VYN Mask_Velmora\") is needed";
    ExpectRefused({
        {{"render", kVelmoraAegp}, 1, general + "the Mask_Velmora effect is needed"},
        {{"render", kShapeAegp}, 1, shape},
        {{"bake", kVelmoraAegp}, 1, general},
        {{"actions", kShapeAegp}, 1, shape},
        {{"nuvex", kVelmoraAegp, kMaskNuvex}, 1, general},
        {{"nuvex", kMaskVelmora, kVelmoraAegp}, 1, general + "the Mask_Nuvex effect is needed"},
        {{"menu", kShapeAegp, "--effect", kVelmoraAegp, "--choose", "Shape Velmora"},
         1,
         general + "an effect is needed"},
        {{"loop", kVelmoraAegp, "--effect", kShapeAegp}, 1, shape},
        {{"info", kVelmoraAegp}, 1, general + "an effect is needed"},
        {{"info", kShapeAegp}, 1, shape},
        // Another description gives names, not the kind: the module's own says what it is.
        {{"render", kVelmoraAegp, "--pipl", kMaskVelmoraPipl}, 1, general},
        {{"info", kShapeAegp, "--pipl", kMaskVelmoraPipl}, 1, shape},
        {{"menu", kMaskVelmora, "--choose", "Shape Velmora"}, 1, effect},
        {{"loop", kMaskVelmora, "--effect", kMaskVelmora}, 1, effect},
        {{"actions", kMaskNuvex}, 1, nuvex},
        {{"loop", kVelmoraAegp, "--effect", kMaskNuvex}, 1, nuvex},
        {{"nuvex", kMaskVelmora, kMaskVelmora}, 1, "where the Mask_Nuvex effect"},
        // Nothing describes it, so nothing says it is a general plug-in.
        {{"menu", kProbeEffect, "--choose", "x"}, 1, "so the host cannot tell what kind"},
        // Described as Mask_Velmora by default, but it defines too few parameters to be driven as
        // one.
        {{"bake", kSetupFailing}, 1, "the effect gave 1 parameter(s); this command sets"},
    });
}

TEST(Aehost, AWrongArgumentIsNamedWithWhatIsValid) {
    const std::string nowhere = testing::TempDir() + "no_such_module.so";
    ExpectRefused({
        {{"render", nowhere}, 1, nowhere + ": no such file"},
        {{"info", nowhere}, 1, nowhere + ": no such file"},
        {{"loop", nowhere}, 1, nowhere + ": no such file"},
        {{"script", nowhere}, 1, nowhere + ": cannot read it"},
        {{"render", kMaskVelmora, "--move", "2", "abc", "1"},
         2,
         "--move 2 abc: <x> must be a number"},
        {{"render", kMaskVelmora, "--move", "7", "1", "1"},
         2,
         "--move 7: <n> must be a whole number from 1 to 6"},
        {{"render", kMaskVelmora, "--downsample", "0"},
         2,
         "--downsample 0: <d> must be a whole number from 1 to 16"},
        {{"render", kMaskVelmora, "--show", "often"},
         2,
         "--show often: <when> must be one of during, always, never"},
        {{"render", kMaskVelmora, "--out"}, 2, "--out: missing <file.png>"},
        {{"render", kMaskVelmora, "--bogus"}, 2, "--bogus: no such option"},
        {{"actions", kMaskVelmora, "--action", "9"},
         2,
         "--action 9: value 9 out of range 1 to 7 of \"Scripts & Expressions\""},
        {{"actions", kMaskVelmora, "--action", "0"}, 2, "value 0 out of range 1 to 7"},
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--points", "0"},
         2,
         "--points 0: value 0 out of range 1 to 100 of \"Number of points\""},
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--points", "101"}, 2, "value 101 out of range 1"},
        // The five-vertex mask sizes each segment control to 0..5.
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--segment", "1", "6"},
         2,
         "--segment 1 6: value 6 out of range 0 to 5 of \"Segment for Point 1\""},
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--segment", "1", "-1"}, 2, "value -1 out of range"},
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--points", "3", "--segment", "4", "1"},
         2,
         "--segment 4 1: <point> must be a whole number from 1 to 3 (--points)"},
        {{"nuvex", kMaskVelmora}, 2, "missing <Mask_Nuvex module>"},
        {{"loop", kVelmoraAegp, "--demo"}, 2, "--demo: needs --effect <Mask_Velmora module>"},
        {{"loop", kVelmoraAegp, "--effect", kMaskVelmora, "--param", "310", "3"},
         2,
         "--param 310 3: value 3 out of range 1 to 2 of \"Baker\""},
        {{"loop", kVelmoraAegp, "--confirm", "maybe"},
         2,
         "--confirm maybe: <answer> must be one of yes, no"},
        {{"menu", kShapeAegp}, 2, "missing --choose <menu item>"},
        {{"frob"}, 2, "aehost: no command \"frob\"; the commands are actions, bake, info, loop"},
    });
    // The edges of the ranges are taken.
    ExpectShown({
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--segment", "1", "5"},
         0,
         "\"Segment for Point 1\" 5 (valid 0..5"},
        {{"nuvex", kMaskVelmora, kMaskNuvex, "--segment", "1", "0"},
         0,
         "\"Segment for Point 1\" 0 (valid 0..5"},
    });
}

TEST(Aehost, AFailedSetUpOnTheLayerIsShown) {
    const Exit e = RunAehost({"info", kSetupFailing, "--pipl", kSetupFailingPipl});
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, 1) << e.err;
    // Out of memory in sequence set-up, damaged structures in the interface update.
    EXPECT_NE(e.out.find("effect set-up errors: 2\n  error 4\n  error 512\n"), std::string::npos)
        << e.out;
    ExpectShown({
        {{"info", kMaskVelmora}, 0, "effect set-up errors: none\n"},
    });
}

// The listings say why: the effect's message about its missing companion comes with the reason,
// and a menu item's state is listed once the menus have been updated.
TEST(Aehost, TheOutputSaysWhy) {
    const std::string png = testing::TempDir() + "aehost_test_render.png";
    ExpectShown({
        {{"render", kMaskVelmora, "--move", "2", "250", "40", "--out", png},
         0,
         "message: Unable to load Velmora_AEGP. Please check plugin folder.\n  (the effect's "
         "own message: render loads no companion"},
        {{"loop", kVelmoraAegp, "--effect", kMaskVelmora},
         0,
         "Layer menu after the first menu update: \"Update Mask Velmora\" (command 10000, "
         "enabled)"},
    });
    std::remove(png.c_str());
}

} // namespace
