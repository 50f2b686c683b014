// The per-user file association: the files written equal the golden copies,
// mimeapps.list keeps what is not ours and comes back after removing, and a
// failure at any step leaves every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "desktop/association.h"
#include "desktop/settings.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// Built from the source folder, so the tests do not depend on the working directory. The slash at
// the end lets golden() simply append a name.
const std::string goldenDir = std::string(YM_SOURCE_DIR) + "/tests/desktop/golden/association/";
// A path with a space: the Exec line must quote it.
const std::string programPath = "/opt/YM Studio/bin/ymstudio";

using ymtest::readText;
using ymtest::writeText;

std::string golden(const std::string& name) { return readText(goldenDir + name); }

// Every folder, file and link under root with its content, to compare before and after.
std::map<std::string, std::string> treeOf(const std::string& root) {
    // The map sorts by path, so the unspecified order of the directory walk cannot make two equal
    // trees differ. Modes and times are not recorded: a file rewritten with the same content
    // counts as unchanged.
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // Links are asked about first because is_directory follows them: a link to a folder would
        // pass for a folder, and a dangling one would fall through to readText.
        if (e.is_symlink()) tree[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) tree[rel] = "<folder>";
        else tree[rel] = readText(e.path().string());
    }
    return tree;
}

// A temporary home with its data and config folders, a foreign
// mimeapps.list and an unrelated desktop entry.
struct Home {
    // Every Home has a folder of its own, so a test or a table row can damage its files without
    // touching the next one's.
    ymtest::TempDir dir;
    AssociationPaths paths;
    Home() {
        // Both roots must be set before the first accessor call, since the file paths are built
        // from them: a data home of /x/data gives /x/data/applications/ymstudio.desktop.
        paths.dataHome = dir.file("data");
        paths.configHome = dir.file("config");
        writeText(paths.mimeAppsFile(), golden("mimeapps-before.list"));
        // The foreign entry must survive our removal, and the desktop tools are expected to name
        // it for scores once ours is gone. Its Exec runs "true", a command that exists, because
        // those tools pass over entries whose program is missing.
        writeText(paths.dataHome + "/applications/other-tracker.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n");
    }
};

TEST(Association, WritesTheGoldenFilesAndBuildsTheDatabase) {
    Home home;
    // The text after << is evaluated only when the assertion fails, so a passing run associates
    // once here.
    ASSERT_TRUE(associateFiles(home.paths, programPath)) << associateFiles(home.paths, programPath).message;

    std::string desktop = golden("ymstudio.desktop");
    // 9 is the length of "@PROGRAM@". The path can go in as it stands because a space needs the
    // quotes but no escaping; a path with $ or % would not match this way.
    desktop.replace(desktop.find("@PROGRAM@"), 9, programPath);
    EXPECT_EQ(readText(home.paths.desktopFile()), desktop);
    EXPECT_EQ(readText(home.paths.mimePackageFile()), golden("ymstudio.xml"));
    EXPECT_EQ(readText(home.paths.mimeAppsFile()), golden("mimeapps-after.list"));
    // update-mime-database took both types, globs and magic.
    const std::string globs = readText(home.paths.mimeDir() + "/globs2");
    // Lines in globs2 have the form weight:type:pattern. The search starts at the type, so the
    // weight is left open.
    EXPECT_NE(globs.find("application/x-ymstudio-song:*.ymt"), std::string::npos) << globs;
    EXPECT_NE(globs.find("application/x-ymstudio-score:*.sco"), std::string::npos) << globs;
    EXPECT_NE(globs.find("audio/x-vtx:*.vtx"), std::string::npos) << globs;
    EXPECT_NE(globs.find("audio/x-psg:*.psg"), std::string::npos) << globs;
    const std::string magic = readText(home.paths.mimeDir() + "/magic");
    EXPECT_NE(magic.find("ABE!"), std::string::npos);
    EXPECT_NE(magic.find("2149Roz"), std::string::npos);
    EXPECT_NE(magic.find(std::string("PSG\x1a")), std::string::npos);

    // Associating again changes nothing.
    const auto tree = treeOf(home.dir.path());
    // The tree compared includes the generated database, so a second run has to rebuild it with
    // the same content as well as leave our own files alone.
    ASSERT_TRUE(associateFiles(home.paths, programPath));
    EXPECT_EQ(treeOf(home.dir.path()), tree);
}

TEST(Association, RemovingTakesAwayTheEntryAndOurLinesOnly) {
    Home home;
    ASSERT_TRUE(associateFiles(home.paths, programPath));
    ASSERT_TRUE(removeAssociation(home.paths));
    EXPECT_FALSE(fs::exists(home.paths.desktopFile()));
    EXPECT_TRUE(fs::exists(home.paths.dataHome + "/applications/other-tracker.desktop"));
    // The list existed before associating, so it has to come back byte for byte and must not be
    // deleted, unlike the list in the next test.
    EXPECT_EQ(readText(home.paths.mimeAppsFile()), golden("mimeapps-before.list"));
    // The types stay defined, with no opener of ours.
    EXPECT_EQ(readText(home.paths.mimePackageFile()), golden("ymstudio.xml"));
    // Nothing left to remove is no failure.
    EXPECT_TRUE(removeAssociation(home.paths));
}

TEST(Association, MimeAppsListMadeByUsGoesWithTheAssociation) {
    ymtest::TempDir dir;
    // No Home here: there is no mimeapps.list beforehand, so associating has to create it.
    AssociationPaths paths{dir.file("data"), dir.file("config")};
    ASSERT_TRUE(associateFiles(paths, programPath));
    // Song and score alone get a default opener. The VTX and PSG types are defined in the
    // database, but the user's choice for them is left as it is.
    EXPECT_EQ(readText(paths.mimeAppsFile()),
              "[Default Applications]\n"
              "application/x-ymstudio-song=ymstudio.desktop\n"
              "application/x-ymstudio-score=ymstudio.desktop\n");
    ASSERT_TRUE(removeAssociation(paths));
    // Without our two lines and the section made for them nothing would remain, so the file itself
    // goes instead of staying behind empty.
    EXPECT_FALSE(fs::exists(paths.mimeAppsFile()));
}

TEST(Association, MimeAppsEdits) {
    const std::string song = "application/x-ymstudio-song";
    const std::string score = "application/x-ymstudio-score";
    // The edits are functions from text to text, so the table needs no files. `removed` differs
    // from `before` in two rows: the newline added to an unfinished last line stays, and an entry
    // of ours that already stood first is taken out although it was there before associating.
    struct Case {
        const char* what;
        std::string before;
        std::string associated;
        std::string removed;  // what removing gives back from `associated`
    };
    // The row where the user had listed us shows the rule: "a;ours;b;" becomes "ours;a;ours;b;",
    // and removing takes out just the first mention, which gives "a;ours;b;" again. A key whose
    // list becomes empty loses its line, and a section left empty goes too if it ends up without
    // entries, as in the first row.
    const Case cases[] = {
        {"no Default Applications section: one is added at the end",
         "[Added Associations]\ntext/plain=a.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n" + song + "=ymstudio.desktop\n" +
             score + "=ymstudio.desktop\n",
         "[Added Associations]\ntext/plain=a.desktop;\n"},
        {"no newline at the end: the old last line gets one",
         "[Added Associations]\ntext/plain=a.desktop;",
         "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n" + song + "=ymstudio.desktop\n" +
             score + "=ymstudio.desktop\n",
         "[Added Associations]\ntext/plain=a.desktop;\n"},
        {"inserted before the blank line that ends the section",
         "[Default Applications]\ntext/plain=a.desktop\n\n[Other]\nx=y\n",
         "[Default Applications]\ntext/plain=a.desktop\n" + song + "=ymstudio.desktop\n" + score +
             "=ymstudio.desktop\n\n[Other]\nx=y\n",
         "[Default Applications]\ntext/plain=a.desktop\n\n[Other]\nx=y\n"},
        {"already ours first: unchanged",
         "[Default Applications]\n" + score + "=ymstudio.desktop;b.desktop\n" + song + " = ymstudio.desktop\n",
         "[Default Applications]\n" + score + "=ymstudio.desktop;b.desktop\n" + song + " = ymstudio.desktop\n",
         "[Default Applications]\n" + score + "=b.desktop\n"},
        {"the user's list named us further down already: that entry is the user's",
         "[Default Applications]\n" + song + "=a.desktop;ymstudio.desktop;b.desktop;\n",
         "[Default Applications]\n" + song + "=ymstudio.desktop;a.desktop;ymstudio.desktop;b.desktop;\n" + score +
             "=ymstudio.desktop\n",
         "[Default Applications]\n" + song + "=a.desktop;ymstudio.desktop;b.desktop;\n"},
        {"our types elsewhere than the defaults are not ours",
         "[Added Associations]\n" + song + "=ymstudio.desktop;\n",
         "[Added Associations]\n" + song + "=ymstudio.desktop;\n[Default Applications]\n" + song +
             "=ymstudio.desktop\n" + score + "=ymstudio.desktop\n",
         "[Added Associations]\n" + song + "=ymstudio.desktop;\n"},
        {"an empty file",
         "",
         "[Default Applications]\n" + song + "=ymstudio.desktop\n" + score + "=ymstudio.desktop\n",
         ""},
    };
    // Ours moved down the list after associating (by the user or a desktop):
    // only our entry leaves, the line's form stays.
    EXPECT_EQ(withoutDefaultOpeners("[Default Applications]\n" + song + "=a.desktop;ymstudio.desktop;b.desktop;\n" +
                                    score + "=a.desktop;ymstudio.desktop\n"),
              "[Default Applications]\n" + song + "=a.desktop;b.desktop;\n" + score + "=a.desktop\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withDefaultOpeners(c.before), c.associated);
        // With ours already in first place nothing may be added, or each new association would
        // lengthen the list.
        EXPECT_EQ(withDefaultOpeners(c.associated), c.associated);
        // Removing starts from the associated text, not from `before`, so the two edits are
        // checked as a round trip.
        EXPECT_EQ(withoutDefaultOpeners(c.associated), c.removed);
    }
}

TEST(Association, ExecQuotesTheProgramPath) {
    // The quoting rule first (" ` $ \ take a backslash), then the string
    // rule doubles every backslash; % is doubled against field codes.
    const struct {
        std::string path;
        // Written as raw strings, so they show the very bytes of the entry. For /a"b the quoting
        // rule gives \" and the string rule then \\"; for /a\b one backslash becomes two and then
        // four.
        std::string exec;
    } cases[] = {
        {"/usr/bin/ymstudio", R"("/usr/bin/ymstudio")"},
        {"/opt/YM Studio/ymstudio", R"("/opt/YM Studio/ymstudio")"},
        {"/a\"b/ym", R"("/a\\"b/ym")"},
        {"/a$b/ym", R"("/a\\$b/ym")"},
        {"/a`b/ym", R"("/a\\`b/ym")"},
        {"/a\\b/ym", R"("/a\\\\b/ym")"},
        {"/100%/ym", R"("/100%%/ym")"},
        {"/Müsik/ym", "\"/Müsik/ym\""},
    };
    for (const auto& c : cases) {
        std::string exec;
        // The result comes back through the second argument; the returned status says whether the
        // path can be written in an entry at all.
        ASSERT_TRUE(execArgument(c.path, exec)) << c.path;
        EXPECT_EQ(exec, c.exec) << c.path;
    }
}

TEST(Association, RefusesPathsADesktopEntryCannotHold) {
    Home home;
    const auto tree = treeOf(home.dir.path());
    // In order: not absolute, a newline, a tab, a lone byte e9 that is not valid UTF-8, and c0 af,
    // an overlong form of "/" that UTF-8 forbids.
    const std::vector<std::string> refused = {"ymstudio", "/a\nb/ym", "/a\tb/ym", "/caf\xe9/ym", "/a\xc0\xaf/ym"};
    for (const std::string& path : refused) {
        const Status s = associateFiles(home.paths, path);
        EXPECT_FALSE(s) << path;
        EXPECT_NE(s.message.find("the program's path"), std::string::npos) << s.message;
    }
    // Compared once after all the refusals, so a file left by any of them would show here.
    EXPECT_EQ(treeOf(home.dir.path()), tree);
}

// Each way of failing, early or late: a message, and every file as it was.
TEST(Association, AFailureChangesNothing) {
    struct Case {
        const char* what;
        // Gets the paths by reference, because some cases damage the files while others point the
        // paths or the tool somewhere else.
        void (*spoil)(AssociationPaths&, const std::string& root);
        const char* messagePart;
    };
    const Case cases[] = {
        {"the applications folder is a file",
         [](AssociationPaths& p, const std::string&) {
             // The folder Home filled has to go first, as a file cannot take the path of an
             // existing folder.
             fs::remove_all(p.dataHome + "/applications");
             writeText(p.dataHome + "/applications", "x");
         },
         "is not a folder"},
        {"the database tool fails",
         [](AssociationPaths& p, const std::string&) { p.mimeDatabaseTool = "false"; }, "failed (exit code 1)"},
        {"the database tool is missing",
         [](AssociationPaths& p, const std::string&) { p.mimeDatabaseTool = "/nonexistent/update-mime-database"; },
         "cannot run"},
        {"mimeapps.list is a folder",
         [](AssociationPaths& p, const std::string&) {
             // Home has put a file here, and it has to make way before a folder can have its name.
             fs::remove(p.mimeAppsFile());
             fs::create_directories(p.mimeAppsFile());
         },
         "is a folder"},
        // Found missing only at the last step, after the database was rebuilt.
        {"the config folder is a dangling link",
         [](AssociationPaths& p, const std::string& root) {
             p.configHome = root + "/linked-config";
             // The link exists but its target does not, so the name is taken while no folder can
             // be opened through it. From here on mimeAppsFile() leads through the link.
             fs::create_symlink(root + "/nowhere", p.configHome);
         },
         "cannot create folder"},
        {"the config folder is a dangling link, with a database there before",
         [](AssociationPaths& p, const std::string& root) {
             // With a foreign package built into a database beforehand, undoing must bring the old
             // database back; deleting the new one, enough in the case above, would lose it.
             writeText(p.mimeDir() + "/packages/other.xml",
                       "<?xml version=\"1.0\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"application/x-other\"><glob pattern=\"*.oth\"/></mime-type>\n"
                       "</mime-info>\n");
             // This ASSERT leaves just the lambda, not the test; the config folder would then stay
             // intact and the checks below would fail for want of an error.
             ASSERT_EQ(ymtest::runShell("update-mime-database " + ymtest::quoted(p.mimeDir()) + " >/dev/null 2>&1"), 0);
             p.configHome = root + "/linked-config";
             fs::create_symlink(root + "/nowhere", p.configHome);
         },
         "cannot create folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        // The damage comes before the snapshot, so the tree to be restored is the spoiled one and
        // not the one Home made.
        c.spoil(home.paths, home.dir.path());
        const auto tree = treeOf(home.dir.path());
        Settings settings;
        const Status s = toggleAssociation(settings, home.paths, programPath);
        EXPECT_FALSE(s);
        // rfind with position 0 matches at the start alone, so this reads as "begins with": first
        // the general text on a line of its own, then the detail looked for below.
        EXPECT_EQ(s.message.rfind(std::string(associateFailedText) + "\n", 0), 0u) << s.message;
        EXPECT_NE(s.message.find(c.messagePart), std::string::npos) << s.message;
        // The option still says "not associated", so it agrees with the restored files and the
        // next toggle tries to associate again.
        EXPECT_EQ(settings.associateOption, 0);
        EXPECT_EQ(treeOf(home.dir.path()), tree);
    }
}

TEST(Association, AFailedRemovalChangesNothing) {
    Home home;
    Settings settings;
    // The first toggle goes from 0 to 1 and associates, which makes the second one below a
    // removal.
    ASSERT_TRUE(toggleAssociation(settings, home.paths, programPath));
    ASSERT_EQ(settings.associateOption, 1);
    // The entry cannot be removed as a file: mimeapps.list, already
    // rewritten by then, is put back.
    fs::remove(home.paths.desktopFile());
    fs::create_directories(home.paths.desktopFile());
    // Taken with mimeapps.list still holding our lines, so the comparison at the end fails if the
    // rewritten list is not put back.
    const auto tree = treeOf(home.dir.path());
    const Status s = toggleAssociation(settings, home.paths, programPath);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message.rfind(std::string(removeFailedText) + "\n", 0), 0u) << s.message;
    // Staying at 1 keeps the option true to the files, and another toggle will try the removal
    // again.
    EXPECT_EQ(settings.associateOption, 1);
    EXPECT_EQ(treeOf(home.dir.path()), tree);
}

TEST(Association, ToggleFlipsTheOptionOnSuccess) {
    Home home;
    Settings settings;
    // The option picks the direction: at 0 the toggle associates, at 1 it removes, and it flips
    // once the work has succeeded.
    ASSERT_TRUE(toggleAssociation(settings, home.paths, programPath));
    EXPECT_EQ(settings.associateOption, 1);
    EXPECT_TRUE(fs::exists(home.paths.desktopFile()));
    ASSERT_TRUE(toggleAssociation(settings, home.paths, programPath));
    EXPECT_EQ(settings.associateOption, 0);
    EXPECT_FALSE(fs::exists(home.paths.desktopFile()));
}

TEST(Association, UnwritableFolderFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions do not stop root's writes";
    Home home;
    fs::create_directories(home.paths.dataHome + "/applications");
    ::chmod((home.paths.dataHome + "/applications").c_str(), 0500);
    // Mode 0500 still allows listing and entering the folder, so the snapshot can be taken while
    // creating files there is barred.
    const auto tree = treeOf(home.dir.path());
    const Status s = associateFiles(home.paths, programPath);
    ::chmod((home.paths.dataHome + "/applications").c_str(), 0700);
    // The mode is put back before any check, so the tree can be compared and the temporary folder
    // emptied whatever the outcome.
    EXPECT_FALSE(s);
    // associateFiles is called directly, so the message is the bare detail without the heading
    // that toggleAssociation puts in front.
    EXPECT_NE(s.message.find("cannot create file"), std::string::npos) << s.message;
    EXPECT_EQ(treeOf(home.dir.path()), tree);
}

TEST(Association, PathsFollowTheBaseDirectoryVariables) {
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied now because setenv may invalidate what getenv returned. The old pointers serve later
    // only to tell an unset variable from an empty one.
    const std::string keepData = oldData ? oldData : "", keepConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    const AssociationPaths p = associationPathsFromEnvironment();
    // EXPECT and not ASSERT in these checks: a mismatch must not skip the lines that restore the
    // environment for later tests.
    EXPECT_EQ(p.mimePackageFile(), "/x/data/mime/packages/ymstudio.xml");
    EXPECT_EQ(p.desktopFile(), "/x/data/applications/ymstudio.desktop");
    // The relative value falls back to .config under HOME, which has to be set for this test.
    EXPECT_EQ(p.mimeAppsFile(), std::string(std::getenv("HOME")) + "/.config/mimeapps.list");
    // A variable that was unset is unset again, not left as an empty string.
    oldData ? ::setenv("XDG_DATA_HOME", keepData.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldConfig ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

// "command -v" succeeds if the shell can find the name. The name goes in unquoted, so it has to be
// a plain word.
bool haveTool(const char* name) {
    return ymtest::runShell(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

// A command run in the temporary home, with no desktop named and no system
// config folder, so only the files under test decide; its output, trimmed.
std::string askDesktop(const Home& home, const std::string& command) {
    const std::string answer = home.dir.file("answer.txt");
    // Without the desktop variables xdg-mime takes its generic route instead of handing the
    // question to a desktop's own tool. `command` is inserted as it stands, so callers quote their
    // paths.
    const std::string line = "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION"
                             " -u GNOME_DESKTOP_SESSION_ID XDG_DATA_HOME=" +
                             ymtest::quoted(home.paths.dataHome) +
                             " XDG_CONFIG_HOME=" + ymtest::quoted(home.paths.configHome) +
                             " XDG_CONFIG_DIRS=" + ymtest::quoted(home.dir.file("no-system-config")) + " " +
                             command + " >" + ymtest::quoted(answer) + " 2>&1";
    // A failed command is reported but does not stop the test; its output, errors included, is
    // still returned for the caller to compare.
    EXPECT_EQ(ymtest::runShell(line), 0) << command << ": " << readText(answer);
    std::string text = readText(answer);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The desktop tools only name an entry whose program is there.
std::string installFakeProgram(const Home& home) {
    // The space in the folder name makes the tools cope with a quoted Exec line, as a real
    // installation in such a folder would.
    const std::string program = home.dir.file("YM Studio/ymstudio");
    writeText(program, "#!/bin/sh\n");
    // The execute bit is what counts: the tools look for a program that could be run, and the
    // script itself is just a first line.
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// What a desktop without tools of its own answers. (xdg-mime's reading of
// mimeapps.list takes the first word of Exec without its quotes, so for our
// entry it answers from the entry's MimeType; the other tracker's answer
// after removing comes from mimeapps.list.)
TEST(Association, XdgMimeNamesOurEntryAsTheDefault) {
    if (!haveTool("xdg-mime")) GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
    Home home;
    ASSERT_TRUE(associateFiles(home.paths, installFakeProgram(home)));
    EXPECT_EQ(askDesktop(home, "xdg-mime query default application/x-ymstudio-song"), "ymstudio.desktop");
    EXPECT_EQ(askDesktop(home, "xdg-mime query default application/x-ymstudio-score"), "ymstudio.desktop");
    ASSERT_TRUE(removeAssociation(home.paths));
    EXPECT_EQ(askDesktop(home, "xdg-mime query default application/x-ymstudio-score"), "other-tracker.desktop");
    // Nothing is said about who opens songs now, as Home installs no other entry meant for them;
    // ours must merely be gone.
    EXPECT_NE(askDesktop(home, "xdg-mime query default application/x-ymstudio-song"), "ymstudio.desktop");
}

// GLib reads all three files as GNOME and most file managers do: the
// default comes from mimeapps.list, the type of a file from the database
// (by signature when the name has no extension).
TEST(Association, GioFindsOurTypesAndOpener) {
    if (!haveTool("gio")) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    Home home;
    ASSERT_TRUE(associateFiles(home.paths, installFakeProgram(home)));
    for (const char* type : {songMimeType, scoreMimeType}) {
        const std::string answer = askDesktop(home, std::string("gio mime ") + type);
        // The three bytes are the closing curly quote in UTF-8, which gio prints after the type.
        // The newline in the pattern survives askDesktop's trimming because gio prints more lines
        // after the default.
        EXPECT_NE(answer.find(std::string(type) + "\xe2\x80\x9d: ymstudio.desktop\n"), std::string::npos) << answer;
    }
    const struct {
        const char* name;
        // A std::string with an explicit length where a zero byte would end the literal. The 2
        // after it is written \x32 because \0 followed by a digit would read as one octal escape,
        // and "\x08" stands apart so that the digits of 2149 do not join it.
        std::string bytes;
        const char* type;
    } files[] = {
        {"song.ymt", std::string("ABE!\0\x32", 6), songMimeType},
        {"song", std::string("ABE!\0\x32", 6), songMimeType},
        {"score.sco", "\x08" "2149Roz2", scoreMimeType},
        {"score", "\x08" "2149Roz2", scoreMimeType},
        {"tune.vtx", "ay\x01", vtxMimeType},
        {"log.psg", "PSG\x1a\xff", psgMimeType},
        {"log", "PSG\x1a\xff\x07\x38\xff", psgMimeType},
    };
    // A name with an extension can be settled by its pattern; "song", "score" and "log" have none,
    // so their type has to come from the leading bytes.
    for (const auto& f : files) {
        writeText(home.dir.file(f.name), f.bytes);
        const std::string answer =
            askDesktop(home, "gio info -a standard::content-type " + ymtest::quoted(home.dir.file(f.name)));
        EXPECT_NE(answer.find(std::string("content-type: ") + f.type), std::string::npos) << f.name << ": " << answer;
    }
    ASSERT_TRUE(removeAssociation(home.paths));
    // With our lines out of mimeapps.list and our entry deleted, the score type goes back to the
    // foreign entry that Home set up.
    const std::string answer = askDesktop(home, std::string("gio mime ") + scoreMimeType);
    EXPECT_NE(answer.find(": other-tracker.desktop\n"), std::string::npos) << answer;
}

}  // namespace
}  // namespace ym
