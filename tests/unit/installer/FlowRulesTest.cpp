// The install flow's decisions: progress mapping and timer, the package's command
// line and whether it may run, the descriptor race, the install source and links.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Installer/Downloader/download/DescriptorRace.h"
#include "Installer/Downloader/flow/InstallSource.h"
#include "Installer/Downloader/flow/SetupProgress.h"
#include "Installer/Downloader/package/SetupPackage.h"
#include "tests/unit/FakeOs.h"
#include "tests/unit/TempDir.h"

namespace {

TEST(SetupProgress, DownloadShareOfTheBar) {
    struct Row {
        double percent;
        int bar, status;
    };
    for (const Row& r : {Row{0, 50, 0}, Row{0.5, 50, 0}, Row{0.75, 50, 0}, Row{0.76, 50, 0}, Row{1, 67, 0},
                         Row{1.5, 100, 1}, Row{50, 3350, 33}, Row{99.99, 6699, 66}, Row{100, 6700, 67}}) {
        EXPECT_EQ(DownloadBarPosition(r.percent), r.bar) << r.percent;
        EXPECT_EQ(DownloadStatusPercent(r.percent), r.status) << r.percent;
    }
    EXPECT_EQ(PositionPercent(9949), 99);
    EXPECT_EQ(PositionPercent(10000), 100);
}

TEST(SetupProgress, AnimationToTheEndOfTheDownload) {
    const AnimationSteps a = AnimateSteps(0, 6700, 420);
    EXPECT_EQ(a.steps, 420);
    EXPECT_EQ(a.step, 15);
    const AnimationSteps b = AnimateSteps(3350, 6700, 420);
    EXPECT_EQ(b.steps, 210);
    const AnimationSteps done = AnimateSteps(6700, 6700, 420);
    EXPECT_EQ(done.steps, 0);
    const AnimationSteps end = AnimateSteps(9949, 10000, 420);
    EXPECT_EQ(end.steps, 2);
    EXPECT_EQ(end.step, 23);
}

TEST(SetupProgress, TimerCreepsFrom6700To9949In171Ticks) {
    int position = kDownloadEndPosition, ticks = 0;
    long long waited = 100;  // the first interval
    for (;;) {
        const int next = SetupTimerInterval(position);
        position += kSetupTickStep;
        ++ticks;
        if (next >= 1000000) break;
        waited += next;
    }
    EXPECT_EQ(ticks, 171);
    EXPECT_EQ(position, 9949);
    EXPECT_NEAR(waited / 1000.0, 26, 1.5);  // "about 26 seconds"
    struct Row {
        int position, interval;
    };
    for (const Row& r : {Row{5999, 30}, Row{6000, 80}, Row{6999, 80}, Row{7000, 100}, Row{8499, 120}, Row{8500, 150},
                         Row{9599, 180}, Row{9600, 300}, Row{9899, 500}, Row{9929, 600}, Row{9930, 1000000}})
        EXPECT_EQ(SetupTimerInterval(r.position), r.interval) << r.position;
}

TEST(SetupPackage, ParametersForEachOptionCombination) {
    const std::string fixed = "/sp- /verysilent /suppressmsgboxes /NORESTART /DIR=\"D:\\Q\"";
    struct Row {
        const char* source;
        bool bookmark, icon, taskbar;
        std::string expected;
    };
    for (const Row& r : {
             Row{"", false, true, true, fixed + " /TASKS=\"desktopicon\" /CreateTaskbar"},
             Row{"", false, false, true, fixed + " /TASKS=\"\" /CreateTaskbar"},
             Row{"", false, false, false, fixed + " /TASKS=\"\""},
             Row{"/insur=abc", true, true, false, fixed + " /insur=abc /BookMark /TASKS=\"desktopicon\""},
             Row{"/insur=abc", true, true, true, fixed + " /insur=abc /BookMark /TASKS=\"desktopicon\" /CreateTaskbar"},
             // A source that is not a valid switch never reaches the package.
             Row{"/insur=a\" /x", false, false, false, fixed + " /TASKS=\"\""},
         }) {
        TSetupOptions o{"D:\\Q\\", r.source, r.bookmark, r.icon, r.taskbar};
        EXPECT_EQ(SetupParameters(o), r.expected);
    }
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string PeImage(size_t size, unsigned characteristics, bool peSignature = true) {
    std::string b(size, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[60] = static_cast<char>(0x80);  // e_lfanew = 0x80
    if (peSignature) b.replace(0x80, 4, std::string("PE\0\0", 4));
    b[0x80 + 22] = static_cast<char>(characteristics & 0xFF);
    b[0x80 + 23] = static_cast<char>(characteristics >> 8);
    return b;
}

TEST(SetupPackage, ExecutableKind) {
    TempDir dir;
    struct Row {
        const char* name;
        std::string bytes;
        int kind;
    };
    const std::vector<Row> rows = {
        {"program", PeImage(8192, 0x0102), 1},
        {"dll", PeImage(8192, 0x2102), 2},
        {"short", PeImage(4095, 0x0102), 0},
        {"no-mz", std::string(8192, 'x'), 0},
        {"no-pe", PeImage(8192, 0x0102, false), 0},
    };
    for (const Row& r : rows) {
        WriteFile(dir.path() / r.name, r.bytes);
        EXPECT_EQ(ExecutableKind((dir.path() / r.name).string()), r.kind) << r.name;
    }
    EXPECT_EQ(ExecutableKind((dir.path() / "missing").string()), 0);
    std::string farPe = PeImage(8192, 0x0102);
    farPe[60] = static_cast<char>(0xF8);
    farPe[61] = static_cast<char>(0x1F);  // e_lfanew past the end of the file
    WriteFile(dir.path() / "far", farPe);
    EXPECT_EQ(ExecutableKind((dir.path() / "far").string()), 0);
}

TEST(SetupPackage, OutcomeOfTheDownload) {
    using D = TSetupDecision;
    auto r = [](bool success, int code) {
        TSetupDownloadResult x;
        x.success = success;
        x.code = code;
        x.isTheSetupFile = true;
        x.fileSize = x.serverLength = 5000;
        x.executableKind = 1;
        return x;
    };
    EXPECT_EQ(DecideSetupDownload(r(true, 0)), D::RunVerified);
    EXPECT_EQ(DecideSetupDownload(r(true, 6)), D::RunUnverified);  // no MD5 known
    EXPECT_EQ(DecideSetupDownload(r(false, 1)), D::Failure);
    EXPECT_EQ(DecideSetupDownload(r(false, 5)), D::Failure);
    EXPECT_EQ(DecideSetupDownload(r(true, 3)), D::Failure);

    auto mismatch = r(true, 4);
    mismatch.expectedMd5Known = true;  // the MD5 never matched: never run it
    EXPECT_EQ(DecideSetupDownload(mismatch), D::Failure);
    mismatch.md5Matches = true;  // ranges ignored, but the file is right after all
    EXPECT_EQ(DecideSetupDownload(mismatch), D::RunUnverified);

    auto wrongSize = r(true, 6);
    wrongSize.fileSize = 4999;
    EXPECT_EQ(DecideSetupDownload(wrongSize), D::Failure);
    auto notAProgram = r(true, 6);
    notAProgram.executableKind = 2;
    EXPECT_EQ(DecideSetupDownload(notAProgram), D::Failure);
    auto otherFile = r(true, 6);
    otherFile.isTheSetupFile = false;
    EXPECT_EQ(DecideSetupDownload(otherFile), D::Failure);
}

TEST(DescriptorRace, FirstCompleteCopyDecides) {
    using A = TDescriptorRace::TAction;
    using S = TDescriptorSource;
    struct Step {
        S which;
        bool success;
        int code;
        bool questionOpen;
        A action;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        S pending;
    };
    const std::vector<Case> cases = {
        {"MainFirst", {{S::Main, true, 0, false, A::Use}, {S::Regional, true, 0, false, A::Ignore}}, S::None},
        {"RegionalFirst", {{S::Regional, true, 0, false, A::Use}, {S::Main, true, 0, false, A::Ignore}}, S::None},
        {"MainFailsThenRegional", {{S::Main, false, 1, false, A::Ignore}, {S::Regional, true, 0, false, A::Use}},
         S::None},
        {"BothFail", {{S::Main, false, 1, false, A::Ignore}, {S::Regional, false, 2, false, A::Use}}, S::None},
        {"SuccessWithCodeIsAFailure", {{S::Main, true, 4, false, A::Ignore}, {S::Regional, true, 0, false, A::Use}},
         S::None},
        {"DecisionWhileAsked", {{S::Regional, true, 0, true, A::Hold}, {S::Main, true, 0, false, A::Ignore}},
         S::Regional},
        {"BothFailWhileAsked", {{S::Main, false, 1, true, A::Ignore}, {S::Regional, false, 1, true, A::Hold}},
         S::Regional},
    };
    for (const Case& c : cases) {
        TDescriptorRace race;
        for (const Step& s : c.steps)
            EXPECT_EQ(race.Finished(s.which, s.success, s.code, s.questionOpen), s.action) << c.name;
        EXPECT_EQ(race.PendingDescriptor(), c.pending) << c.name;
        EXPECT_EQ(race.TakePending(), c.pending) << c.name;
        EXPECT_EQ(race.PendingDescriptor(), S::None) << c.name;
    }
}

TEST(DescriptorFiles, OnlyDescriptorsUpTo64KiBAreRead) {
    TempDir dir;
    const std::string head = "[Option]\r\nURL=https://dl.example/setup.exe\r\nMD5=ABCDEF\r\n[Pad]\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("[Option]\r\nMD5=E\r\n")) utf16 += {c, '\0'};
    struct Case {
        const char* name;
        std::string text;
        std::string md5;
    } cases[] = {
        {"exactly 64 KiB", head + std::string(static_cast<std::size_t>(kMaxDescriptorBytes) - head.size(), ';'), "ABCDEF"},
        {"one byte more", head + std::string(static_cast<std::size_t>(kMaxDescriptorBytes) + 1 - head.size(), ';'), ""},
        {"UTF-16 with its mark", utf16, "E"},
    };
    for (const Case& c : cases) {
        WriteFile(dir.path() / kMainDescriptorFile, c.text);
        EXPECT_EQ(ReadDescriptor((dir.path() / kMainDescriptorFile).string()).md5, c.md5) << c.name;
    }
}

TEST(DescriptorFiles, DescriptorOverridesAndStateFile) {
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    WriteFile(dir.path() / kMainDescriptorFile, "[Option]\r\nURL=https://dl.example/setup.exe\r\nMD5=ABCDEF\r\n[Other]\r\nURL=x\r\n");
    const TDescriptor d = ReadDescriptor(folder + kMainDescriptorFile);
    EXPECT_EQ(d.url, "https://dl.example/setup.exe");
    EXPECT_EQ(d.md5, "ABCDEF");
    const TDescriptor none = ReadDescriptor(folder + kRegionalDescriptorFile);
    EXPECT_EQ(none.url, "");
    EXPECT_EQ(none.md5, "");

    EXPECT_EQ(ReadOverrides(folder).descriptorUrl, "");
    WriteFile(dir.path() / kOverrideFileName, "[Test]\r\nUPT_URL=http://127.0.0.1/d.upt\r\nZYR_URL=x\r\nMD5=ab\r\n");
    const TDescriptorOverrides o = ReadOverrides(folder);
    EXPECT_EQ(o.descriptorUrl, "http://127.0.0.1/d.upt");
    EXPECT_EQ(o.setupUrl, "");  // one character counts as absent
    EXPECT_EQ(o.setupMd5, "ab");

    EXPECT_EQ(ReadDownloadConfigMD5(folder + "ZYR_Setup.exe.dat"), "");
    WriteFile(dir.path() / "ZYR_Setup.exe.dat", "[GLOBAL]\r\nDownloadConfigMD5=0123abcd\r\n");
    EXPECT_EQ(ReadDownloadConfigMD5(folder + "ZYR_Setup.exe.dat"), "0123abcd");

    EXPECT_TRUE(OldSetupMustGo("0123abcd", "99", true));
    EXPECT_FALSE(OldSetupMustGo("0123ABCD", "0123abcd", true));
    EXPECT_FALSE(OldSetupMustGo("0123abcd", "99", false));
    EXPECT_TRUE(OldSetupMustGo("", "0123abcd", true));  // no state file: an old complete package goes too
}

TEST(InstallSource, ParameterThenProgramTailOnlyWithAValidValue) {
    struct Row {
        const char* name;
        std::vector<std::string> params;
        std::string tail;
        std::string expected;
        bool dropped;
    };
    const std::string longest(64, 'a');
    const std::vector<Row> rows = {
        {"ParameterWins", {"/x", "/insur=cmd"}, R"({"insur":"abc"})", "/insur=cmd", false},
        {"ParameterCaseMatters", {"/INSUR=cmd"}, "", "", false},
        {"AllAllowedCharacters", {"/insur=Az09_-."}, "", "/insur=Az09_-.", false},
        {"SixtyFourCharacters", {"/insur=" + longest}, "", "/insur=" + longest, false},
        {"TailJson", {}, R"(garbage{"name":"q","insur":"abc"})", "/insur=abc", false},
        {"TailWithoutInsur", {}, R"({"name":"q"})", "", false},
        {"TailWithInsurButNoMember", {}, "insur=abc", "", false},
        // Refused: the package would get whatever follows the switch.
        {"SixtyFiveCharacters", {"/insur=" + longest + "a"}, "", "", true},
        {"EmptyParameter", {"/insur="}, "", "", true},
        {"Blank", {"/insur=a b"}, "", "", true},
        {"Quote", {"/insur=a\" /DIR=\"C:\\evil"}, "", "", true},
        {"OtherCharacters", {"/insur=a;b&c"}, "", "", true},
        {"NonAscii", {"/insur=caf\xc3\xa9"}, "", "", true},
        {"TextBeforeTheSwitch", {"x/insur=abc"}, "", "", true},
        {"RefusedParameterStillDecides", {"/insur=a b", "/insur=ok"}, R"({"insur":"abc"})", "", true},
        {"TailMemberUnterminated", {}, R"({"insur":"abc)", "", true},
        {"TailWithSwitches", {}, R"({"insur":"a /DIR=C:\\evil"})", "", true},
    };
    for (const Row& r : rows) {
        bool dropped = false;
        EXPECT_EQ(GetInsurParam(r.params, r.tail, &dropped), r.expected) << r.name;
        EXPECT_EQ(dropped, r.dropped) << r.name;
    }

    // For support: each parameter looked at, then the tail and what it gave; one line
    // each, control characters shown as "?".
    const auto traced = [](const std::vector<std::string>& params, const std::string& tail) {
        std::vector<std::string> lines;
        GetInsurParam(params, tail, nullptr, [&](const std::string& line) { lines.push_back(line); });
        return lines;
    };
    EXPECT_EQ(traced({"/x", "/insur=cmd", "/y"}, ""), (std::vector<std::string>{"/x", "/insur=cmd"}));
    EXPECT_EQ(traced({"/x\r\n/evil"}, "j{\"insur\":\"abc\"}"),
              (std::vector<std::string>{"/x?" "?/evil", "Buf: j{\"insur\":\"abc\"} Result: /insur=abc"}));
    EXPECT_EQ(traced({}, "{\"name\":\"q\"}"), (std::vector<std::string>{"Buf:  Result: "}));

    TempDir dir;
    std::string program(2000, 'x');
    program += R"({"insur":"fromfile"})";
    program += std::string(3, '\0') + "after";
    WriteFile(dir.path() / "Setup.exe", program);
    EXPECT_EQ(InsurFromTail(ReadProgramTail((dir.path() / "Setup.exe").string())), "/insur=fromfile");
    EXPECT_EQ(ReadProgramTail((dir.path() / "none.exe").string()), "");
}

// The API's "pc_dump_url" is server text: it becomes the browser's first address only
// when it is an https address of one of our own servers.
TEST(InstallSource, RedirectLinkOnlyFromAnAddressOfOurServers) {
    FakeRegistry registry;
    const std::string key = "SOFTWARE\\Qarto Private Browser\\InstallerDev";
    registry.viewValues[{RegistryView::Bits32, RegistryRoot::LocalMachine, key, "RedirectHost"}] = "https://go.example";
    registry.viewValues[{RegistryView::Bits32, RegistryRoot::LocalMachine, key, "ApiHost"}] = "http://127.0.0.1:8080";
    const TDeployment deployment(registry);
    const std::string builtIn = "https://go.example/appgoto?name=zyr";
    struct Row {
        const char* pcDumpUrl;
        const char* link;  // nullptr: refused, the built-in address
    };
    const Row rows[] = {
        {"https://go.example", "https://go.example/appgoto?name=zyr"},
        {"https://go.example/", "https://go.example/appgoto?name=zyr"},
        {"https://go.example/x/", "https://go.example/x/appgoto?name=zyr"},
        {"HTTPS://GO.Example/Up", "https://go.example/Up/appgoto?name=zyr"},
        {"https://go.example:8443/a-b_c.d~e/f", "https://go.example:8443/a-b_c.d~e/f/appgoto?name=zyr"},
        {"https://go.example/a%2fb", "https://go.example/a%2fb/appgoto?name=zyr"},
        {"https://go.example/a(b)&c=d", "https://go.example/a%28b%29%26c%3Dd/appgoto?name=zyr"},
        {"https://go.example/x@y:z", "https://go.example/x%40y%3Az/appgoto?name=zyr"},
        {"https://127.0.0.1:8080/upload", "https://127.0.0.1:8080/upload/appgoto?name=zyr"},
        {"", nullptr},
        {"http://go.example", nullptr},
        {"ftp://go.example", nullptr},
        {"go.example", nullptr},
        {"//go.example/x", nullptr},
        {"https://evil.example", nullptr},
        {"https://go.example@evil.example", nullptr},
        {"https://go.example:443@evil.example/", nullptr},
        {"https://go.example.evil.example", nullptr},
        {"https://evil.example/go.example", nullptr},
        {"https://go.example\\@evil.example", nullptr},
        {"https://go.example/a\"b", nullptr},
        {"https://go.example/\" /evil \"", nullptr},
        {"https://go.example/a b", nullptr},
        {" https://go.example", nullptr},
        {"https://go.example/a\tb", nullptr},
        {"https://go.example/x?y=1", nullptr},
        {"https://go.example/x#y", nullptr},
        {"https://go.example/a\\b", nullptr},
        {"https://go.example/%zz", nullptr},
        {"https://go.example/%4", nullptr},
        {"https://go.example/caf\xc3\xa9", nullptr},
        {"https://go.example:0/", nullptr},
        {"https://go.example:99999/", nullptr},
        {"https://go.example:/", nullptr},
        {"https://[::1]/", nullptr},
        {"https://", nullptr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AppGotoLink(r.pcDumpUrl, builtIn, deployment), r.link ? r.link : builtIn) << r.pcDumpUrl;
}

TEST(InstallSource, BrowserStartLinkEncodesItsValues) {
    const std::string gotoLink = "https://go.example/appgoto?name=zyr";
    EXPECT_EQ(BrowserStartLink(gotoLink, "3.1.0.5", "de"), gotoLink + "&ver=3.1.0.5&lan=de&to=install&ref=zyrInstall");
    EXPECT_EQ(BrowserStartLink(gotoLink, "3.1.0.5", ""), gotoLink + "&ver=3.1.0.5&lan=&to=install&ref=zyrInstall");
    // The language comes from a file in the install folder.
    EXPECT_EQ(BrowserStartLink(gotoLink, "3 1", "x\" /evil&to=y~\xc3\xa9"),
              gotoLink + "&ver=3%201&lan=x%22%20%2Fevil%26to%3Dy~%C3%A9&to=install&ref=zyrInstall");
}

}  // namespace
