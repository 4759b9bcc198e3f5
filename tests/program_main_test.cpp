// The program's main on the headless backend: what each kind of command
// line does before the program runs, and that the backend it starts is the
// one the program runs on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run_main.h"
#include "case_name.h"
#include "toolkit/headless/headless_backend.h"

namespace {

namespace fs = std::filesystem;

struct MainRun {
  int code = -1;
  std::string out, err;
  bool backendStarted = false;
};

// Runs the main with a backend start that gives a 16-bit headless screen
// (the program refuses it at once, so no run is needed), or that fails.
MainRun RunWith(const std::vector<std::string>& args, bool backendStarts = true) {
  MainRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.code = RunMain(args, [&]() -> tk::Result<std::unique_ptr<tk::Backend>> {
    run.backendStarted = true;
    if (!backendStarts) return tk::Error("the test's backend did not start");
    return std::unique_ptr<tk::Backend>(std::make_unique<tk::HeadlessBackend>(tk::ScreenInfo{1024, 768, 16}));
  });
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

class MainTest : public testing::Test {
 protected:
  MainTest() {
    dir = fs::temp_directory_path() / ("aw-main-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The refusal runs the start-up's claim: keep it apart from any other run.
    setenv("DISPLAY", (":aw-main-test-" + std::to_string(getpid())).c_str(), 1);
  }
  ~MainTest() override { fs::remove_all(dir); }
  fs::path dir;
};

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  bool usageOnStdout;
  std::string onStderr;  // "" = nothing
};

class MainOptions : public MainTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(MainOptions, EndBeforeTheBackendStarts) {
  const OptionCase& c = GetParam();
  MainRun run = RunWith(c.args);
  EXPECT_EQ(run.code, c.code);
  EXPECT_FALSE(run.backendStarted) << "options are settled before the screen is touched";
  EXPECT_EQ(run.out, c.usageOnStdout ? std::string(kUsage) + "\n" : "");
  if (c.onStderr.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.err.rfind("Ampelwache: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.onStderr), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(kUsage), std::string::npos) << "a refusal shows how to call the program: " << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MainOptions,
                         testing::Values(OptionCase{"help", {"--help"}, 0, true, ""},
                                         OptionCase{"unknown_option", {"--fast"}, 2, false, "--fast"},
                                         OptionCase{"record_without_file", {"--record"}, 2, false, "--record"}),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(MainTest, RecordThatCannotBeWrittenEndsBeforeTheBackendStarts) {
  std::string path = (dir / "missing" / "r.csv").string();
  MainRun run = RunWith({"--record", path});
  EXPECT_EQ(run.code, 2);
  EXPECT_FALSE(run.backendStarted);
  EXPECT_EQ(run.err.rfind("Ampelwache: die Aufzeichnung kann nicht geschrieben werden: " + path, 0), 0u) << run.err;
}

TEST_F(MainTest, BackendThatDoesNotStartEndsWithItsReason) {
  std::string path = (dir / "r.csv").string();
  MainRun run = RunWith({"--record", path}, false);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.backendStarted);
  // One line, under the program's name whatever the executable is called.
  EXPECT_EQ(run.err, "Ampelwache: the test's backend did not start\n");
}

TEST_F(MainTest, ProgramRunsOnTheStartedBackendWithTheRecordOpen) {
  std::string path = (dir / "r.csv").string();
  MainRun run = RunWith({"--record", path});
  // The 16-bit screen's refusal is a normal end of the program.
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.backendStarted);
  EXPECT_EQ(run.err, "");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().rfind("time,nickname,run,trial", 0), 0u) << "the record was opened: " << text.str();
}

}  // namespace
